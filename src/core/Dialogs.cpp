/*
 * Defines the interface's virtual destructor once, out of line.
 */
#include "core/Dialogs.h"

Dialogs::~Dialogs() = default;
