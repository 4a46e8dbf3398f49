/*
 * Gives the Dialogs interface its defaulted destructor out of line.
 */
#include "app/Dialogs.h"

Dialogs::~Dialogs() = default;
