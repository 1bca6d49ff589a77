#pragma once

class MatrixSlideObjects;
class SelectionManager;
class UndoManager;

// The first step of closing or switching a case, before its scenes are
// cleared: the undo history goes first (its commands own the items they took
// off the canvas and would otherwise refer to items the scene deletes), then
// every parked slide record and the active registry, then the selection's
// lists. Each collaborator is optional.
void reset_case_history(UndoManager* undo, MatrixSlideObjects* registry, SelectionManager* selection);
