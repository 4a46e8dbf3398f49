#pragma once

#include <QString>

#include <optional>

// What the splash window shows for the distributor the program was supplied by.
struct Branding
{
    QString notice;                   // rights notice line at the foot of the window
    QString logoKey;                  // logo resource name, shown from ":/logo/<key>"
    std::optional<int> logoTopTwips;  // logo top edge when it differs from the usual place
};

// The branding of the "Distributor" setting. The name must match exactly, case included;
// any other value, the empty one too, gets the maker's own branding.
Branding brandingFor(const QString &distributor);
