#include "SurveyCommand.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/DuplicateSerials.h"
#include "data/SurveyFile.h"
#include "survey/PatrolMerge.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLoader.h"

#include <QFileInfo>

#include <QTextStream>

namespace {

const char usage[] =
    "usage: noctavox-survey dump FILE [--receiver]\n"
    "       noctavox-survey write IN OUT --form program|export|receiver\n"
    "       noctavox-survey dupes FILE\n"
    "       noctavox-survey merge PATROL DESTINATION [--by-location] [--yes]\n";

QString jsonString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// Reads a survey; on failure reports it the way every command does and gives the exit code.
int readOrReport(AppContext &ctx, const QString &path, QTextStream &out, QTextStream &err)
{
    const int result = readSurveyFile(ctx, path);
    if (result == SurveyFileOk)
        return 0;
    out << "{\"result\": " << result << "}\n";
    err << surveyFileErrorText(ctx, result, true).replace(QLatin1String("\r\n"), QLatin1String("\n"))
        << ": " << path << "\n";
    return 1;
}

void dumpTable(const SurveyTable &table, QTextStream &out)
{
    out << "{\"result\": 0, \"count\": " << table.surveyCount << ", \"records\": [";
    for (int i = 1; i <= table.surveyCount; ++i) {
        const LoggerRecord &r = table.slot[i];
        out << (i > 1 ? ",\n" : "\n") << "  {\"serial\": " << r.serial
            << ", \"gridRef\": " << jsonString(r.gridRef)
            << ", \"comment1\": " << jsonString(r.comment1)
            << ", \"comment2\": " << jsonString(r.comment2)
            << ", \"deployed\": " << jsonString(r.deployed)
            << ", \"received\": " << jsonString(r.received)
            << ", \"userComments\": " << jsonString(r.userComments)
            << ", \"readings\": [";
        for (int k = 1; k <= LoggerRecord::NumHistories; ++k) {
            const Reading h = r.reading(k);
            out << (k > 1 ? ", " : "") << "{\"date\": " << jsonString(h.date)
                << ", \"status\": " << jsonString(h.status) << ", \"level\": " << h.level
                << ", \"spread\": " << h.spread << "}";
        }
        out << "]}";
    }
    out << (table.surveyCount > 0 ? "\n" : "") << "]}\n";
}

// The merge the program makes, with the file that would be open in a survey window loaded
// into a window model of its own. The report goes to out; messages and questions to err.
int mergeCommand(AppContext &ctx, ConsoleDialogs &dialogs, const QStringList &args, QTextStream &out)
{
    QStringList files;
    bool byLocation = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--by-location"))
            byLocation = true;
        else if (a == QLatin1String("--yes"))
            dialogs.setAssumeYes(true);
        else
            files << a;
    }
    if (files.size() != 2)
        return 2;
    const QString patrol = QFileInfo(files[0]).absoluteFilePath();
    const QString destination = QFileInfo(files[1]).absoluteFilePath();
    ctx.showDocument = [&out](const QString &, const QString &text) {
        out << text << "\n";
        out.flush();
    };

    // The window's file: the patrol for a merge into a file, the destination by location.
    const QString windowFile = byLocation ? destination : patrol;
    const auto opened = openSurveyFile(ctx, windowFile);
    if (!opened)
        return 1;
    SurveyDocument window(ctx);
    window.setCaption(opened->caption);
    window.dmaName = opened->dmaName;
    window.copyFromDMAModule();

    const MergeOutcome outcome = byLocation ? mergeFileByCoordinate(ctx, window, patrol)
                                            : mergePatrolIntoFile(ctx, window, destination);
    const bool done = outcome.result == MergeResult::Merged || outcome.result == MergeResult::NothingToMerge;
    return done ? 0 : 1;
}

} // namespace

int runSurveyCommand(AppContext &ctx, ConsoleDialogs &dialogs, const QStringList &args,
                     QTextStream &out, QTextStream &err)
{
    const QString command = args.value(0);
    if (command == QLatin1String("merge")) {
        const int code = mergeCommand(ctx, dialogs, args.mid(1), out);
        if (code == 2)
            err << usage;
        return code;
    }
    if (command == QLatin1String("dump") && (args.size() == 2 || (args.size() == 3 && args[2] == QLatin1String("--receiver")))) {
        ctx.table.receiverFileMode = args.size() == 3;
        const int code = readOrReport(ctx, args[1], out, err);
        ctx.table.receiverFileMode = false;
        if (code == 0)
            dumpTable(ctx.table, out);
        return code;
    }
    if (command == QLatin1String("write") && args.size() == 5 && args[3] == QLatin1String("--form")) {
        const QString form = args[4];
        if (form != QLatin1String("program") && form != QLatin1String("export") && form != QLatin1String("receiver")) {
            err << usage;
            return 2;
        }
        if (const int code = readOrReport(ctx, args[1], out, err))
            return code;
        const bool receiver = form == QLatin1String("receiver");
        ctx.table.receiverFileMode = receiver;
        const int result = writeSurveyFile(ctx, args[2], receiver, form == QLatin1String("export"));
        ctx.table.receiverFileMode = false;
        if (result != SurveyFileOk) {
            err << surveyFileErrorText(ctx, result, false) << ": " << args[2] << "\n";
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("dupes") && args.size() == 2) {
        if (const int code = readOrReport(ctx, args[1], out, err))
            return code;
        out << findDuplicateSerials(ctx);
        return 0;
    }
    err << usage;
    return 2;
}
