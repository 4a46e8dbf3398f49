#pragma once

#include <QByteArray>
#include <QStringView>

// Appends text as a JSON string (quotes included) in UTF-8; a lone half of a surrogate pair,
// which has no UTF-8 form, becomes U+FFFD.
void appendJsonString(QByteArray &out, QStringView text);
