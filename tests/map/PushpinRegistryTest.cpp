/*
 * Tests PushpinRegistry, an ordered list of entries that each hold a pin pointer, a serial text, a
 * location number and a level-and-spread text. Entries can be found by serial, by index or by pin
 * pointer. The registry is filled through add, which refuses a serial it already holds. The
 * getters write their reference arguments only when they return true, so the tests check both the
 * flag and that outputs are unchanged on a miss. Removal, look-ups and updates act on the first
 * entry whose serial matches.
 */
#include "map/PushpinRegistry.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Pins are never followed by the registry, so distinct addresses are pins enough here.
MapPin *pin(int n) { return reinterpret_cast<MapPin *>(quintptr(0x1000 + 16 * n)); }

// Collects each entry's serial in index order, so one list comparison checks the whole order of
// the registry; it reads entry(i) for every i below recordCount().
QStringList serials(const PushpinRegistry &r)
{
    QStringList list;
    for (int i = 0; i < r.recordCount(); ++i)
        list << r.entry(i)->serial;
    return list;
}

} // namespace

// The second add carries a different location and level. The look-up afterwards shows that neither
// value replaced the first entry's.
TEST(PushpinRegistry, AddRefusesASerialItHoldsAndKeepsTheFirstPin)
{
    PushpinRegistry r;
    EXPECT_TRUE(r.add(pin(1), "01000007", "AA 0763 2273", "L28,S5"));
    EXPECT_FALSE(r.add(pin(2), "01000007", "AA 9999 9999", "L1,S1"));
    ASSERT_EQ(r.recordCount(), 1);
    MapPin *found = nullptr;
    QString loc, ls;
    ASSERT_TRUE(r.getDetailsBySerialNo(found, "01000007", loc, ls));
    EXPECT_EQ(found, pin(1));
    EXPECT_EQ(loc, "AA 0763 2273");
    EXPECT_EQ(ls, "L28,S5");
    // Serials are texts compared exactly: the same number written otherwise is another key.
    EXPECT_TRUE(r.add(pin(3), "1000007", "", ""));
}

// Removing "2" from 1, 2, 3, 4 shifts 3 and 4 down, so index 1 now holds pin(3). The second remove
// of the same serial finds nothing and returns false.
TEST(PushpinRegistry, RemovingKeepsTheOrderAndClosesTheGap)
{
    PushpinRegistry r;
    for (int i = 1; i <= 4; ++i)
        r.add(pin(i), QString::number(i), "", "");
    EXPECT_TRUE(r.remove("2"));
    EXPECT_FALSE(r.remove("2"));
    EXPECT_EQ(serials(r), QStringList({"1", "3", "4"}));
    MapPin *p = nullptr;
    QString serial;
    ASSERT_TRUE(r.getPushpinDetailsByIndex(1, p, serial));
    EXPECT_EQ(p, pin(3));
    EXPECT_EQ(serial, "3");

    // Emptied, the registry starts again at index 0.
    r.remove("1");
    r.remove("3");
    r.remove("4");
    EXPECT_EQ(r.recordCount(), 0);
    r.add(pin(9), "9", "", "");
    ASSERT_TRUE(r.getPushpinDetailsByIndex(0, p, serial));
    EXPECT_EQ(serial, "9");
}

TEST(PushpinRegistry, AnIndexOutsideIsRefusedWithOutputsUntouched)
{
    PushpinRegistry r;
    r.add(pin(1), "A", "", "");
    // Each index is outside a one-entry registry: negative, exactly recordCount(), far beyond it,
    // and the most negative int. Every one must be refused with the same error text, and entry()
    // gives nullptr for it.
    for (int index : {-1, 1, 32767, std::numeric_limits<int>::min()}) {
        // Preloading the outputs with pin(7) and "kept" lets the test see that a refused call
        // writes nothing.
        MapPin *p = pin(7);
        QString serial = "kept", error;
        EXPECT_FALSE(r.getPushpinDetailsByIndex(index, p, serial, &error)) << index;
        EXPECT_EQ(p, pin(7));
        EXPECT_EQ(serial, "kept");
        EXPECT_EQ(error, "In \"GetDetailsByIndex\" index > numRecs.");
        EXPECT_EQ(r.entry(index), nullptr);
    }
    PushpinRegistry empty;
    MapPin *p = nullptr;
    QString serial;
    // An empty registry has no index 0, so even the first position is refused.
    EXPECT_FALSE(empty.getPushpinDetailsByIndex(0, p, serial));
}

TEST(PushpinRegistry, FindsByPinIdentityAndMissesLeaveOutputsAlone)
{
    PushpinRegistry r;
    r.add(pin(1), "A", "AA 0001 0002", "L1,S2");
    r.add(pin(2), "B", "AA 0003 0004", "L3,S4");
    QString serial, loc, ls;
    ASSERT_TRUE(r.getDetailsByPushpinObjRef(pin(2), serial, loc, ls));
    EXPECT_EQ(serial, "B");
    EXPECT_EQ(loc, "AA 0003 0004");
    EXPECT_EQ(ls, "L3,S4");

    // One marker in all three outputs lets the final comparison check every failing call at once.
    serial = loc = ls = "kept";
    // Look-up by pin compares pointer values only: pin(3) was never added and nullptr matches no
    // entry.
    EXPECT_FALSE(r.getDetailsByPushpinObjRef(pin(3), serial, loc, ls));
    EXPECT_FALSE(r.getDetailsByPushpinObjRef(nullptr, serial, loc, ls));
    MapPin *p = pin(9);
    EXPECT_FALSE(r.getDetailsBySerialNo(p, "C", loc, ls));
    EXPECT_EQ(p, pin(9));
    EXPECT_EQ(QStringList({serial, loc, ls}), QStringList({"kept", "kept", "kept"}));
}

TEST(PushpinRegistry, UpdatesChangeTheFirstEntryOnly)
{
    PushpinRegistry r;
    r.add(pin(1), "A", "AA 0001 0002", "L1,S2");
    r.add(pin(2), "B", "AA 0003 0004", "L3,S4");
    EXPECT_TRUE(r.updateLocNumForSerial("B", "AA 5555 6666"));
    EXPECT_TRUE(r.updateLevelAndSpreadForSerial("B", "L40,S2"));
    EXPECT_FALSE(r.updateLocNumForSerial("Z", "x"));
    EXPECT_FALSE(r.updateSerialNumber("Z", "Y"));
    EXPECT_EQ(r.entry(1)->locationNumber, "AA 5555 6666");
    EXPECT_EQ(r.entry(1)->levelAndSpread, "L40,S2");

    // Renaming onto a serial already held gives two entries; look-ups find the lower index.
    EXPECT_TRUE(r.updateSerialNumber("B", "A"));
    EXPECT_EQ(serials(r), QStringList({"A", "A"}));
    MapPin *p = nullptr;
    QString loc, ls;
    ASSERT_TRUE(r.getDetailsBySerialNo(p, "A", loc, ls));
    EXPECT_EQ(p, pin(1));
    // remove takes out the first of the two "A" entries, pin(1), so the renamed pin(2) moves down
    // to index 0.
    EXPECT_TRUE(r.remove("A"));
    EXPECT_EQ(r.entry(0)->pin, pin(2));
}

TEST(PushpinRegistry, ResetEmptiesAndIsHarmlessWhenEmpty)
{
    PushpinRegistry r;
    r.reset();
    EXPECT_EQ(r.recordCount(), 0);
    r.add(pin(1), "A", "", "");
    r.add(pin(2), "B", "", "");
    r.reset();
    EXPECT_EQ(r.recordCount(), 0);
    // After reset no earlier pin is found and the old serial can be added again, so reset clears
    // the serial check as well as the count.
    EXPECT_EQ(r.indexOfPin(pin(1)), -1);
    EXPECT_TRUE(r.add(pin(1), "A", "", ""));
}

TEST(PushpinRegistry, LevelAndSpreadTextHasNoBlanks)
{
    // The text is "L", the level, ",S" and the spread with no padding; a negative level keeps its
    // minus sign.
    EXPECT_EQ(levelAndSpreadText(25, 3), "L25,S3");
    EXPECT_EQ(levelAndSpreadText(0, 0), "L0,S0");
    EXPECT_EQ(levelAndSpreadText(-4, 12), "L-4,S12");
}
