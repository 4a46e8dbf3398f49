/*
 * Looks up what the splash window shows for a distributor name in a fixed table, falling back to
 * the maker's own entry. brandingFor walks the table in order and turns the first exact match into
 * a Branding through toBranding, which copies the views into owned strings.
 */
#include "app/Branding.h"

namespace {

// One table row. The views point at string literals, so a row may live in a constexpr array and
// costs nothing until it is turned into a Branding.
struct DistributorBranding
{
    QStringView distributor;
    QStringView notice;
    QStringView logoKey;
    // Empty keeps the usual logo place; a value is the logo's top edge in twips.
    std::optional<int> logoTopTwips;
};

// Ondrava's logo stands lower than the others; its notice is in French.
constexpr DistributorBranding kDistributors[] = {
    {u"Tarvosa", u"\u00A9 2026 Tarvosa Instruments Ltd. All rights reserved.", u"TARVOSA", std::nullopt},
    {u"Kelvara", u"\u00A9 2026 Kelvara Water Technologies Ltd. All rights reserved.", u"KELVARA", std::nullopt},
    {u"Ondrava", u"\u00A9 2026 Ondrava SA. Tous droits r\u00E9serv\u00E9s.", u"ONDRAVA", 960},
    {u"Orrinto", u"\u00A9 2026 Orrinto S.p.A. All rights reserved.", u"ORRINTO", std::nullopt},
    {u"Zelko", u"\u00A9 2026 Zelko d.o.o. All rights reserved.", u"ZELKO", std::nullopt},
    {u"Brumhal", u"\u00A9 2026 Brumhal GmbH. All rights reserved.", u"BRUMHAL", std::nullopt},
};

// The entry used when the distributor matches no row, the empty name included.
constexpr DistributorBranding kMaker = {
    u"Varnel", u"\u00A9 2026 Varnel Acoustics Ltd. All rights reserved.", u"VARNEL", std::nullopt};

Branding toBranding(const DistributorBranding &b)
{
    return Branding{b.notice.toString(), b.logoKey.toString(), b.logoTopTwips};
}

} // namespace

Branding brandingFor(const QString &distributor)
{
    for (const DistributorBranding &b : kDistributors) {
        // A plain comparison, so case and spaces must match the row exactly.
        if (distributor == b.distributor)
            return toBranding(b);
    }
    return toBranding(kMaker);
}
