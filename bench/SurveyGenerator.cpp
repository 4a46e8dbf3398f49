/*
 * Builds repeatable synthetic surveys for the benchmarks. generateSurvey fills table slots from a
 * seeded Mersenne Twister, and generatePatrol reruns it with the same seed and then adds one
 * reading per logger from a second stream. writeGeneratedSurvey fills the context's table to
 * capacity and saves it. Every value comes from pick calls made in a fixed order, so a seed gives
 * the same survey only while that order is kept.
 */
#include "SurveyGenerator.h"

#include "core/AppContext.h"
#include "core/StatusLetters.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"

#include <QDate>
#include <QStringList>

#include <random>

void generateSurvey(SurveyTable &table, int count, unsigned seed, int readings)
{
    std::mt19937 rng(seed);
    auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    static const char *const streets[] = {"High Street", "Station Road", "Mill Lane", "Church Road",
                                          "Park Avenue", "Victoria Road", "Green Lane", "Kings Road"};
    static const char *const fittings[] = {"Hydrant", "Valve", "Meter chamber", "Washout", "Air valve"};
    const QDate newest(2026, 11, 30);

    table.surveyCount = count;
    for (int i = 1; i <= count; ++i) {
        LoggerRecord &r = table.slot[i];
        // Callers refill the same table, so the slot is reset to drop whatever an earlier fill
        // left in it.
        r = LoggerRecord();
        // Serials step by 7 per slot plus seed % 7, so they are unique within a table: seed 42
        // gives 1000007, 1000014, and seed 1 gives 1000008, 1000015.
        r.serial = 1000000 + i * 7 + int(seed % 7);
        r.gridRef = QStringLiteral("AA %1 %2").arg(pick(0, 9999), 4, 10, QLatin1Char('0')).arg(pick(0, 9999), 4, 10, QLatin1Char('0'));
        r.comment1 = QStringLiteral("%1 %2, %3").arg(fittings[pick(0, 4)]).arg(pick(1, 250)).arg(streets[pick(0, 7)]);
        r.comment2 = QStringLiteral("51.%1/-0.%2").arg(pick(0, 99999), 5, 10, QLatin1Char('0')).arg(pick(0, 99999), 5, 10, QLatin1Char('0'));
        r.deployed = newest.addDays(-pick(60, 900)).toString(QStringLiteral("yyyy/MM/dd"));
        r.received = QStringLiteral("%1:%2:%3").arg(pick(0, 23), 2, 10, QLatin1Char('0')).arg(pick(0, 59), 2, 10, QLatin1Char('0')).arg(pick(0, 59), 2, 10, QLatin1Char('0'));
        const int base = pick(8, 40);
        // Each logger has nights of its own, as in the field: its last reading some days
        // back, then one every one to three nights.
        QDate night = newest.addDays(-pick(0, 20));
        // Stops at NumHistories even if more readings are asked for; nights start up to 20 days
        // back and step back 1 to 3 days, so 50 readings end at most 167 days before newest.
        for (int k = 1; k <= readings && k <= LoggerRecord::NumHistories; ++k) {
            Reading h;
            h.date = night.toString(QStringLiteral("yyyy/MM/dd"));
            // base is 8..40 and the offset -6..30, so levels fall in 2..70.
            h.level = qint16(std::clamp(base + pick(-6, 30), 0, 99));
            h.spread = qint16(std::clamp(pick(3, 30), 0, 99));
            // About one reading in 41 is marked W instead of the letter from level and spread.
            h.status = pick(0, 40) == 0 ? QStringLiteral("W") : leakStatusLetter(QString(), h.level, h.spread);
            r.setReading(k, h);
            night = night.addDays(-pick(1, 3));
        }
        if (pick(0, 3) == 0)
            r.userComments = QStringLiteral("Checked by crew %1, cover replaced").arg(pick(1, 9));
    }
}

void generatePatrol(SurveyTable &table, int count, unsigned seed)
{
    generateSurvey(table, count, seed);
    // A stream of its own, seeded seed + 1000, leaves the survey part identical to generateSurvey
    // with the same seed.
    std::mt19937 rng(seed + 1000);
    auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    for (int i = 1; i <= count; ++i) {
        LoggerRecord &r = table.slot[i];
        Reading h;
        // One day past the survey's newest night, so this reading is newer than every generated
        // one.
        h.date = QStringLiteral("2026/12/01");
        h.level = qint16(pick(8, 70));
        h.spread = qint16(pick(3, 30));
        h.status = leakStatusLetter(QString(), h.level, h.spread);
        r.pushReading(h);
        // Unlike the survey's hh:mm:ss, the patrol stores the time as hhmmss with no separators.
        r.received = QStringLiteral("%1%2%3").arg(pick(0, 23), 2, 10, QLatin1Char('0')).arg(pick(0, 59), 2, 10, QLatin1Char('0')).arg(pick(0, 59), 2, 10, QLatin1Char('0'));
    }
}

void writeGeneratedSurvey(AppContext &ctx, const QString &path, unsigned seed)
{
    generateSurvey(ctx.table, SurveyTable::Capacity, seed);
    if (writeSurveyFile(ctx, path, false, false) != SurveyFileOk)
        qFatal("cannot write the benchmark survey");
}
