#include "TestContext.h"
#include "map/LatLongText.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *text;
    LatLongProblem problem;
    const char *lat; // the halves as numbers, for well-formed texts
    const char *lon;
};

} // namespace

TEST(LatLongText, CheckSortsEveryKindOfText)
{
    using P = LatLongProblem;
    const Case cases[] = {
        {"51.97822/-0.72346", P::None, "51.97822", "-0.72346"},
        {"51,97822/-0,72346", P::None, "51.97822", "-0.72346"},      // comma separator
        {"  51.5 / -0.25\t", P::None, "51.5", "-0.25"},                // blanks at the halves' ends
        {"007.50/000.000", P::None, "7.50", "0.000"},                  // leading zeros go, trailing stay
        {"-90.0/180.0", P::None, "-90.0", "180.0"},                    // the limits themselves
        {"90.000000000000000000001/0.0", P::OutOfRange, "90.000000000000000000001", "0.0"},
        {"-90.1/0.0", P::OutOfRange, "-90.1", "0.0"},
        {"0.0/180.5", P::OutOfRange, "0.0", "180.5"},
        {"0.0/1000.0", P::OutOfRange, "0.0", "1000.0"},
        {"", P::Empty, "", ""},
        {" \t ", P::Empty, "", ""},
        {"51.5/-0.25/3.0", P::Malformed, "", ""},  // two "/"
        {"51.5 -0.25", P::Malformed, "", ""},      // none
        {"51.5/-0,25", P::Malformed, "", ""},      // both separators
        {"51/-0.25", P::Malformed, "", ""},        // a half without a separator
        {"51.5.1/-0.25", P::Malformed, "", ""},    // two in a half
        {".5/-0.25", P::Malformed, "", ""},        // no digits before
        {"51./-0.25", P::Malformed, "", ""},       // none after
        {"+51.5/0.25", P::Malformed, "", ""},
        {"--51.5/0.25", P::Malformed, "", ""},
        {"- 51.5/0.25", P::Malformed, "", ""},
        {"5 1.5/0.25", P::Malformed, "", ""},
        {"1e1.0/0.25", P::Malformed, "", ""},
        {"abc.d/ef.g", P::Malformed, "", ""},
        {"AA 1234 5678", P::Malformed, "", ""},    // a grid reference
        {"/", P::Malformed, "", ""},
    };
    for (const Case &c : cases) {
        const LatLongCheck check = checkLatLongText(QString::fromUtf8(c.text));
        EXPECT_EQ(check.problem, c.problem) << c.text;
        if (c.problem == P::None || c.problem == P::OutOfRange) {
            EXPECT_EQ(check.latitudeText, c.lat) << c.text;
            EXPECT_EQ(check.longitudeText, c.lon) << c.text;
        }
    }
    // Digits of other scripts are no number here.
    EXPECT_EQ(checkLatLongText(QString::fromUtf8("\u0665\u0661.5/0.25")).problem, P::Malformed);

    const LatLongCheck ok = checkLatLongText(u"51,97822/-0,72346");
    EXPECT_DOUBLE_EQ(ok.latitude, 51.97822);
    EXPECT_DOUBLE_EQ(ok.longitude, -0.72346);
}

TEST(LatLongText, ProblemNamesAreTheCommandLineWords)
{
    EXPECT_STREQ(latLongProblemName(LatLongProblem::Empty), "empty");
    EXPECT_STREQ(latLongProblemName(LatLongProblem::OutOfRange), "out-of-range");
    EXPECT_STREQ(latLongProblemName(LatLongProblem::Malformed), "malformed");
}

TEST(LatLongText, NormaliseConvertsSeparatorsOfPositionsOnly)
{
    // Reading: a comma text on a point locale and the other way round.
    EXPECT_EQ(normaliseLatLongText("51,5/-0,25", LatLongMode::Reading, u'.'), "51.5/-0.25");
    EXPECT_EQ(normaliseLatLongText("51.5/-0.25", LatLongMode::Reading, u','), "51,5/-0,25");
    // Storing always ends with ".".
    EXPECT_EQ(normaliseLatLongText("51,5/-0,25", LatLongMode::Storing, u','), "51.5/-0.25");
    EXPECT_EQ(normaliseLatLongText("51,5/-0,25", LatLongMode::Storing, u'.'), "51.5/-0.25");
    EXPECT_EQ(normaliseLatLongText("51.5/-0.25", LatLongMode::Storing, u','), "51.5/-0.25");
    // A text that is no position is handed back as it came.
    EXPECT_EQ(normaliseLatLongText("Church Road, 5.", LatLongMode::Storing, u','), "Church Road, 5.");
}

TEST(LatLongText, StoredFormHasSixDecimalsAndAPointInAnyLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(latLongTextForStoring(51.9782249, -0.7234), "51.978225/-0.723400");
    EXPECT_EQ(latLongTextForStoring(-0.0000001, 0), "0.000000/0.000000");
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(checkLatLongText(latLongTextForStoring(-89.9999999, 179.9999999)).ok());
}

TEST(LatLongText, CorrectionAsksUntilAPositionOrCancel)
{
    TestContext tc;
    tc.dialogs.inputs = {QString("51.5/-0.25/1"), QString("95.0/0.0"), QString("51,5/-0,25")};
    EXPECT_EQ(askCorrectedLatLongText(*tc.ctx, "bad", u','), "51,5/-0,25");
    ASSERT_EQ(tc.dialogs.inputPrompts.size(), 3);
    const QString prompt = tc.dialogs.inputPrompts[0];
    EXPECT_TRUE(prompt.startsWith(tc.ctx->langText(643) + "\n\n" + tc.ctx->langText(644) + " 12,345678/12,345678 \n\n"))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(tc.ctx->langText(755)));

    // Cancel, and an empty answer, give nothing: the caller leaves the text alone.
    tc.dialogs.inputs = {std::nullopt};
    EXPECT_FALSE(askCorrectedLatLongText(*tc.ctx, "bad", u'.'));
    tc.dialogs.inputs = {QString()};
    EXPECT_FALSE(askCorrectedLatLongText(*tc.ctx, "bad", u'.'));
}
