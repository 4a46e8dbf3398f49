/*
 * Defines the record editor's defaulted destructor out of line.
 */
#include "survey/RecordEditor.h"

RecordEditor::~RecordEditor() = default;
