#include "core/models/pdf_node.h"
