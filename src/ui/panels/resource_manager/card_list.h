#pragma once

#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

// A page's scrolled column of cards; the column ends in a stretch, so cards
// are inserted before its last item.
struct CardList
{
    QScrollArea* scroll = nullptr;
    QVBoxLayout* column = nullptr;
};

CardList make_card_list(QWidget* parent, const QString& container_name);
