/*
 * Gives the interface's virtual destructor one out-of-line definition.
 */
#include "core/RecordEditor.h"

RecordEditor::~RecordEditor() = default;
