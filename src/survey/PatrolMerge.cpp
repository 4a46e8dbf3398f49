#include "survey/PatrolMerge.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/SurveyTable.h"
#include "core/TextUtils.h"
#include "core/Workspace.h"
#include "data/FieldChecks.h"
#include "data/ReadingHistory.h"
#include "data/SafeFile.h"
#include "data/SurveyFile.h"
#include "survey/SurveyCommands.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLoader.h"

#include <QFile>
#include <QLocale>
#include <cmath>
#include <unordered_map>

namespace {

constexpr int OwnFileText = 215;
constexpr int UnreadableText = 217;
constexpr int ReportTitleText = 218;
constexpr int NewReadingText = 219;
constexpr int UpdatedCountText = 220;
constexpr int NoneUpdatedText = 221;
constexpr int NotFoundText = 222;
constexpr int ReportEndText = 223;
constexpr int ReportCaptionText = 224;
constexpr int BackupSavedText = 225;
constexpr int ReadOnlyText = 650;
constexpr int BackupFailedText = 702;
constexpr int TooManyText = 703;
constexpr int NeverSavedText = 704;

QString withoutSurveyPrefix(const QString &title)
{
    return title.left(4).toUpper() == QLatin1String("DMA_") ? title.mid(4) : title;
}

// True when the user may go on: the two names agree once a "DMA_" prefix is left out, or
// the user accepts the difference.
bool namesAgree(AppContext &ctx, const QString &patrolTitle, const QString &destinationTitle,
                const QString &separator)
{
    if (withoutSurveyPrefix(patrolTitle) == withoutSurveyPrefix(destinationTitle))
        return true;
    const QString question = QLatin1String("Most recent patrol (") + patrolTitle + u')' + separator
                             + QLatin1String("and destination (") + destinationTitle + u')' + separator
                             + QLatin1String("filenames do not match, continue?");
    return ctx.showMessage(question, Dialogs::OkCancel) == Dialogs::Ok;
}

QString reportHead(AppContext &ctx)
{
    return ctx.langText(ReportTitleText) + QLatin1String("\n\n");
}

QString updatedCountLine(AppContext &ctx, int merged)
{
    if (merged < 1)
        return ctx.langText(NoneUpdatedText) + u'\n';
    return QString::number(merged) + ctx.langText(UpdatedCountText) + u'\n';
}

// Nothing is written when the loggers to append would not fit into a survey.
bool fitsIntoSurvey(AppContext &ctx, const QString &path)
{
    if (ctx.table.surveyCount + ctx.unmatchedStack.count() <= SurveyTable::Capacity)
        return true;
    ctx.unmatchedStack.clean();
    ctx.showMessage(ctx.langText(TooManyText) + path);
    return false;
}

// Appends the unmatched loggers, backs the file up and rewrites it from the survey table.
// The file is only replaced once its backup exists, and a failed write leaves it whole.
// Only when the window's own file is the one written does the window count as saved.
MergeResult rewriteMerged(AppContext &ctx, SurveyDocument &owner, const QString &path,
                          MergeOutcome &outcome, bool ownFileWritten)
{
    if (!ctx.unmatchedStack.isEmpty())
        appendUnmatchedLoggers(ctx.table, ctx.unmatchedStack,
                               [&owner](int local) { return owner.record(local); });
    const QString backup = nextBackupName(path);
    if (!copyFileSafely(path, backup)) {
        ctx.showMessage(ctx.langText(BackupFailedText) + path);
        return MergeResult::BackupFailed;
    }
    outcome.backupName = backup;
    const int written = writeSurveyFile(ctx, path, false, false);
    if (written != SurveyFileOk) {
        ctx.showMessage(surveyFileErrorText(ctx, written, false) + QLatin1String(":\n") + path);
        return MergeResult::WriteFailed;
    }
    ctx.showMessage(ctx.langText(BackupSavedText) + backup);
    if (ownFileWritten) {
        owner.askForSave = false;
        owner.neverBeenSaved = false;
    }
    return MergeResult::Merged;
}

QString reportCaption(AppContext &ctx, const SurveyDocument &window)
{
    return ctx.langText(ReportCaptionText) + window.dmaName + QLatin1String(".log");
}

void showReport(AppContext &ctx, const SurveyDocument &window, const QString &report)
{
    if (ctx.showDocument)
        ctx.showDocument(reportCaption(ctx, window), report);
}

// The survey opened after a merge would cover the report the user is to read next.
void reportToFront(AppContext &ctx, const QString &caption)
{
    if (ctx.workspace)
        ctx.workspace->bringDocumentToFront(caption);
}

// The first slot of every key, as a scan from slot 1 would find it.
template<typename Key, typename KeyOf>
std::unordered_map<Key, int> firstSlots(const SurveyTable &table, KeyOf keyOf)
{
    std::unordered_map<Key, int> first;
    first.reserve(size_t(table.surveyCount));
    for (int j = 1; j <= table.surveyCount; ++j)
        first.try_emplace(keyOf(table.slot[j]), j);
    return first;
}

struct QStringHash
{
    size_t operator()(const QString &s) const { return qHash(s); }
};

} // namespace

QString mergeLocationKey(const QString &location)
{
    const QString text = location.trimmed();
    if (text.isEmpty())
        return location;
    // Whole numbers compare digit by digit, so long ones never collapse into one value.
    const bool negative = text.startsWith(u'-');
    const QStringView digits = QStringView(text).mid(negative || text.startsWith(u'+') ? 1 : 0);
    if (!digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; })) {
        QString magnitude = digits.toString();
        while (magnitude.size() > 1 && magnitude.startsWith(u'0'))
            magnitude.remove(0, 1);
        if (magnitude == QLatin1String("0"))
            return QString(20, u'0');
        return (negative ? QStringLiteral("-") : QString()) + magnitude.rightJustified(20, u'0');
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) >= 1e20)
        return location;
    const double whole = std::round(value); // halves away from zero
    if (whole == 0)
        return QString(20, u'0');
    return (whole < 0 ? QStringLiteral("-") : QString())
           + QString::number(std::fabs(whole), 'f', 0).rightJustified(20, u'0');
}

MergeOutcome mergePatrolIntoFile(AppContext &ctx, SurveyDocument &patrol, const QString &destination)
{
    MergeOutcome outcome;
    InputDisabled noInput(ctx.workspace);
    if (destination == patrol.caption()) {
        ctx.showMessage(ctx.langText(OwnFileText));
        return outcome;
    }
    if (!namesAgree(ctx, fileTitle(patrol.dmaName), fileTitle(destination), QStringLiteral(" ")))
        return outcome;
    if (isReadOnlyFile(destination)) {
        ctx.showMessage(ctx.langText(ReadOnlyText));
        return outcome;
    }
    if (!loadSurveyFile(ctx, destination)) {
        ctx.showMessage(ctx.langText(UnreadableText) + destination);
        return outcome;
    }

    SurveyTable &table = ctx.table;
    const auto first = firstSlots<qint32>(table, [](const LoggerRecord &r) { return r.serial; });
    QString report = reportHead(ctx);
    int merged = 0;
    VariStack unmatched;
    for (int k = 1; k <= patrol.recordCount(); ++k) {
        patrol.getLocalRecByIndex(0, k);
        const auto hit = first.find(table.slot[0].serial);
        if (hit == first.end()) {
            unmatched.push(k);
            continue;
        }
        const int j = hit->second;
        report += QString::number(table.slot[0].serial);
        if (!sameLatestReading(table, 0, j)) {
            addLatestReading(table, j, 0);
            report += ctx.langText(NewReadingText);
            ++merged;
        }
        report += u'\n';
    }
    report += updatedCountLine(ctx, merged);
    if (!unmatched.isEmpty()) {
        report += u'\n' + ctx.langText(NotFoundText) + u'\n';
        while (!unmatched.isEmpty()) {
            const int k = unmatched.pop().toInt();
            ctx.unmatchedStack.push(k);
            report += formatSerial(patrol.record(k).serial) + u'\n';
        }
    }
    report += u'\n' + ctx.langText(ReportEndText);
    outcome.report = report;

    if (ctx.unmatchedStack.isEmpty() && merged == 0) {
        showReport(ctx, patrol, report);
        outcome.result = MergeResult::NothingToMerge;
        return outcome;
    }
    if (!fitsIntoSurvey(ctx, destination)) {
        outcome.result = MergeResult::TooManyLoggers;
        return outcome;
    }
    showReport(ctx, patrol, report);
    // The patrol's own file is not written: its changes still need saving.
    outcome.result = rewriteMerged(ctx, patrol, destination, outcome, false);
    return outcome;
}

namespace {

// A merge by location rewrites the survey's own file; a survey that has none yet (a new
// one, or one whose caption is only a file title) has nothing the merge may write to.
bool refusedAsNeverSaved(AppContext &ctx, const SurveyDocument &survey)
{
    if (!survey.neverBeenSaved)
        return false;
    ctx.showMessage(ctx.langText(NeverSavedText));
    return true;
}

} // namespace

MergeOutcome mergeFileByCoordinate(AppContext &ctx, SurveyDocument &survey, const QString &patrolPath)
{
    MergeOutcome outcome;
    if (refusedAsNeverSaved(ctx, survey))
        return outcome;
    InputDisabled noInput(ctx.workspace);
    if (patrolPath == survey.caption()) {
        ctx.showMessage(ctx.langText(OwnFileText));
        return outcome;
    }
    if (!namesAgree(ctx, fileTitle(patrolPath), fileTitle(survey.dmaName), QStringLiteral("\n")))
        return outcome;
    SurveyTable &table = ctx.table;
    clearSurveyTable(table);
    if (!loadSurveyFile(ctx, patrolPath)) {
        ctx.showMessage(ctx.langText(UnreadableText) + patrolPath);
        return outcome;
    }

    auto first = firstSlots<QString>(table, [](const LoggerRecord &r) { return mergeLocationKey(r.comment2); });
    // Each patrol place takes one survey logger, the first in the survey's order: a second
    // logger at the same place would overwrite the first in the file. The others count as
    // not updated and are appended like the unmatched ones.
    std::vector<bool> taken(size_t(table.surveyCount) + 1, false);
    QString report = reportHead(ctx);
    int merged = 0;
    VariStack unmatched;
    for (int k = 1; k <= survey.recordCount(); ++k) {
        survey.getLocalRecByIndex(0, k);
        // A logger without a location names no place.
        const bool located = !table.slot[0].comment2.trimmed().isEmpty();
        const auto hit = located ? first.find(mergeLocationKey(table.slot[0].comment2)) : first.end();
        if (hit == first.end() || taken[size_t(hit->second)]) {
            unmatched.push(k);
            continue;
        }
        const int j = hit->second;
        taken[size_t(j)] = true;
        if (!sameLatestReading(table, 0, j)) {
            table.slot[j].setReadingDate(1, normaliseReadingDate(table.slot[j].readingDate(1)));
            addLatestReading(table, 0, j);
            if (merged < table.surveyCount) {
                report += table.slot[0].comment2 + ctx.langText(NewReadingText) + u'\n';
                ++merged;
            }
        }
        // The survey's record, merged or not, takes the patrol logger's place.
        table.slot[j] = table.slot[0];
    }
    for (int k = 1; k <= survey.recordCount() && k <= SurveyTable::Capacity; ++k)
        table.slot[k].received = formatReceivedTime(table.slot[k].received);
    report += u'\n' + updatedCountLine(ctx, merged);
    if (!unmatched.isEmpty()) {
        report += QLatin1String("\nLoggers that were not updated\n");
        while (!unmatched.isEmpty()) {
            const int k = unmatched.pop().toInt();
            ctx.unmatchedStack.push(k);
            report += survey.record(k).comment2 + u'\n';
        }
    }
    report += u'\n' + ctx.langText(ReportEndText);
    outcome.report = report;

    if (ctx.unmatchedStack.isEmpty() && merged == 0) {
        showReport(ctx, survey, report);
        outcome.result = MergeResult::NothingToMerge;
        return outcome;
    }
    if (!fitsIntoSurvey(ctx, survey.caption())) {
        outcome.result = MergeResult::TooManyLoggers;
        return outcome;
    }
    showReport(ctx, survey, report);
    outcome.result = rewriteMerged(ctx, survey, survey.caption(), outcome, true);
    return outcome;
}

namespace {

// The file a merge works with, chosen by the user; empty when the command ends here.
// When the current survey is the one to be rewritten, it must have a file of its own.
QString chooseMergeFile(AppContext &ctx, SurveyDocument *&current, bool currentIsDestination)
{
    ctx.setStatusText(QString());
    current = requireCurrentSurvey(ctx);
    if (!current)
        return QString();
    if (current->recordCount() <= 0) {
        ctx.showMessage(ctx.langText(313));
        return QString();
    }
    if (currentIsDestination && refusedAsNeverSaved(ctx, *current))
        return QString();
    // Surveys live in the user's folders; the program's folder holds none.
    const QString chosen = ctx.dialogs.openFileName(ctx.langText(314), defaultFolder(ctx), surveyFileFilter(ctx));
    if (chosen.isEmpty())
        return QString();
    const QString lower = chosen.toLower();
    if (!lower.endsWith(QLatin1String(".csv")) && !lower.endsWith(QLatin1String(".pdb"))) {
        ctx.showMessage(ctx.langText(316));
        return QString();
    }
    return chosen;
}

bool reachedTheFile(MergeResult result)
{
    return result != MergeResult::Refused;
}

} // namespace

void mergePatrolCommand(AppContext &ctx)
{
    SurveyDocument *patrol = nullptr;
    const QString destination = chooseMergeFile(ctx, patrol, false);
    if (destination.isEmpty())
        return;
    const MergeOutcome outcome = mergePatrolIntoFile(ctx, *patrol, destination);
    if (!reachedTheFile(outcome.result))
        return;
    openSurvey(ctx, destination);
    reportToFront(ctx, reportCaption(ctx, *patrol));
}

void mergeByCoordinateCommand(AppContext &ctx)
{
    SurveyDocument *survey = nullptr;
    const QString patrolPath = chooseMergeFile(ctx, survey, true);
    if (patrolPath.isEmpty())
        return;
    const MergeOutcome outcome = mergeFileByCoordinate(ctx, *survey, patrolPath);
    if (!reachedTheFile(outcome.result))
        return;
    const QString path = survey->caption();
    const QString report = reportCaption(ctx, *survey);
    if (ctx.workspace)
        ctx.workspace->closeSurveyWindow(survey);
    openSurvey(ctx, path);
    reportToFront(ctx, report);
}
