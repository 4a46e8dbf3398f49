#include "SurveyCommand.h"

#include "app/AppContext.h"
#include "data/SurveyFile.h"
#include "data/SurveyTable.h"

#include <QTextStream>

namespace {

const char usage[] =
    "usage: noctavox-survey dump FILE [--receiver]\n"
    "       noctavox-survey write IN OUT --form program|export|receiver\n"
    "       noctavox-survey dupes FILE\n";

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
            const Reading &h = r.readings[k];
            out << (k > 1 ? ", " : "") << "{\"date\": " << jsonString(h.date)
                << ", \"status\": " << jsonString(h.status) << ", \"level\": " << h.level
                << ", \"spread\": " << h.spread << "}";
        }
        out << "]}";
    }
    out << (table.surveyCount > 0 ? "\n" : "") << "]}\n";
}

} // namespace

int runSurveyCommand(AppContext &ctx, const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString command = args.value(0);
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
