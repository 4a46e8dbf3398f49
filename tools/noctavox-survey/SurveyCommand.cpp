/*
 * Runs the survey commands of the command-line companion. runSurveyCommand picks a command by its
 * first argument and checks how many words follow it. Each command then reads a survey into the
 * shared table in ctx through readSurveyFile, writes its result to out and writes complaints to
 * err. The table's receiverFileMode is switched on only around the read or write that needs it,
 * and is reset straight after. The report command is handed to a separate program, and merge
 * drives a window model. Exit codes are 0 done, 1 a file or step that failed, 2 a command line not
 * understood, and 3 for positions left out.
 */
#include "SurveyCommand.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/ExternalProgram.h"
#include "core/JsonText.h"
#include "core/SurveyTable.h"
#include "data/DuplicateSerials.h"
#include "data/SurveyFile.h"
#include "map/MapExport.h"
#include "survey/PatrolMerge.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLoader.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <charconv>

namespace {

// Printed on err whenever a command line is not understood. surveyCommandUsage also returns it, so
// the report program can print it when it exits with 2.
const char usage[] =
    "usage: noctavox-survey dump FILE [--receiver]\n"
    "       noctavox-survey write IN OUT --form program|export|receiver\n"
    "       noctavox-survey dupes FILE\n"
    "       noctavox-survey geojson FILE\n"
    "       noctavox-survey kml FILE\n"
    "       noctavox-survey merge PATROL DESTINATION [--by-location] [--yes]\n"
    "       noctavox-survey report FILE --kind detailed|history|summary [--status all|LETTERS]\n"
    "                       [--columns LIST] [--dates LIST] [--comment TEXT] [--today TEXT]\n"
    "                       [--lines-per-page N] (--text | --pdf OUT)\n"
    "       noctavox-survey catalogue FOLDER SERIAL [SERIAL ...]\n";

// The key is a literal fragment carrying its own leading comma and colon. The value follows it as
// appendJsonString renders it.
void appendKey(QByteArray &out, const char *key, QStringView text)
{
    out += key;
    appendJsonString(out, text);
}

// Reads a survey; on failure reports it the way every command does and gives the exit code.
int readOrReport(AppContext &ctx, const QString &path, QTextStream &out, QTextStream &err)
{
    // readSurveyFile fills ctx.table. Any result other than SurveyFileOk is a failure.
    const int result = readSurveyFile(ctx, path);
    if (result == SurveyFileOk)
        return 0;
    // On failure, a JSON object with the numeric result still goes to out, so a script parsing out
    // sees the code. The readable text goes to err with its CRLF line ends turned into LF.
    out << "{\"result\": " << result << "}\n";
    err << surveyFileErrorText(ctx, result, true).replace(QLatin1String("\r\n"), QLatin1String("\n"))
        << ": " << path << "\n";
    return 1;
}

// std::to_chars writes no terminator and no locale separators. Twenty-four characters hold any
// qint64, which needs at most 20 with its sign. For example, -42 appends 3 bytes.
void appendNumber(QByteArray &out, qint64 n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end - digits);
}

// The whole survey as one JSON object, written in large pieces as it is built.
void dumpTable(const SurveyTable &table, QTextStream &out)
{
    // Flushed first so that text the stream still buffers comes before the bytes written straight
    // to its device. The stream must sit on a device, not a string.
    out.flush();
    QIODevice &device = *out.device();
    // Output leaves in pieces of 1 MiB, so memory stays near one piece plus one record whatever
    // the survey's size. The extra 64 KiB reserved lets the record that crosses the mark usually
    // fit without growing.
    constexpr qsizetype piece = 1 << 20;
    QByteArray json;
    json.reserve(piece + 64 * 1024);
    json += "{\"result\": 0, \"count\": ";
    appendNumber(json, table.surveyCount);
    json += ", \"records\": [";
    // Slots are numbered from 1 through surveyCount, and slot 0 is never output.
    for (int i = 1; i <= table.surveyCount; ++i) {
        const LoggerRecord &r = table.slot[i];
        // Every record after the first is preceded by a comma, and each starts on its own line
        // indented by two spaces.
        json += i > 1 ? ",\n  {\"serial\": " : "\n  {\"serial\": ";
        appendNumber(json, r.serial);
        appendKey(json, ", \"gridRef\": ", r.gridRef);
        appendKey(json, ", \"comment1\": ", r.comment1);
        appendKey(json, ", \"comment2\": ", r.comment2);
        appendKey(json, ", \"deployed\": ", r.deployed);
        appendKey(json, ", \"received\": ", r.received);
        appendKey(json, ", \"userComments\": ", r.userComments);
        json += ", \"readings\": [";
        // Each record writes all NumHistories readings, numbered from 1, whether they hold
        // anything or not.
        for (int k = 1; k <= LoggerRecord::NumHistories; ++k) {
            json += k > 1 ? ", {\"date\": " : "{\"date\": ";
            // A non-negative value is the date as a plain number and is formatted below. A
            // negative one means the raw readingDate text is written as a JSON string instead.
            const int digits = r.plainReadingDate(k);
            if (digits >= 0) {
                char date[12] = {'"', 0, 0, 0, 0, '/', 0, 0, '/', 0, 0, '"'};
                int v = digits;
                // Digits are filled from the right, skipping the slashes at positions 5 and 8.
                // Only the eight lowest digits are used, and fewer digits leave zeros: 305 gives
                // "0000/03/05", 12345678 gives "1234/56/78".
                for (int p : {10, 9, 7, 6, 4, 3, 2, 1}) {
                    date[p] = char('0' + v % 10);
                    v /= 10;
                }
                json.append(date, sizeof date);
            } else {
                appendJsonString(json, r.readingDate(k));
            }
            appendKey(json, ", \"status\": ", r.readingStatus(k));
            json += ", \"level\": ";
            appendNumber(json, r.readingLevel(k));
            json += ", \"spread\": ";
            appendNumber(json, r.readingSpread(k));
            json += '}';
        }
        json += "]}";
        if (json.size() >= piece) {
            device.write(json);
            json.resize(0); // keeps its room
        }
    }
    // With no records the array closes on the same line, giving {"result": 0, "count": 0,
    // "records": []}.
    json += table.surveyCount > 0 ? "\n]}\n" : "]}\n";
    device.write(json);
    // The stream's own flush skips a device written around it.
    if (auto *file = qobject_cast<QFileDevice *>(&device))
        file->flush();
}

// The merge the program makes, with the file that would be open in a survey window loaded
// into a window model of its own. The report goes to out; messages and questions to err.
int mergeCommand(AppContext &ctx, ConsoleDialogs &dialogs, const QStringList &args, QTextStream &out)
{
    // The options may come anywhere among the two file names. Every other word counts as a file
    // name, so a stray third word makes the count wrong and gives 2.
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
    // A document the merge would show in a window is printed on out instead, and flushed at once.
    ctx.showDocument = [&out](const QString &, const QString &text) {
        out << text << "\n";
        out.flush();
    };

    // The window's file: the patrol for a merge into a file, the destination by location.
    const QString windowFile = byLocation ? destination : patrol;
    // An empty result means the window's file could not be opened, and gives exit code 1.
    const auto opened = openSurveyFile(ctx, windowFile);
    if (!opened)
        return 1;
    // The caption and dmaName are set before copyFromDMAModule fills the window model.
    SurveyDocument window(ctx);
    window.setCaption(opened->caption);
    window.dmaName = opened->dmaName;
    window.copyFromDMAModule();

    const MergeOutcome outcome = byLocation ? mergeFileByCoordinate(ctx, window, patrol)
                                            : mergePatrolIntoFile(ctx, window, destination);
    // NothingToMerge counts as success, so both outcomes exit 0; any other outcome gives 1.
    const bool done = outcome.result == MergeResult::Merged || outcome.result == MergeResult::NothingToMerge;
    return done ? 0 : 1;
}

// The loggers with a position as GeoJSON or KML on the output, those without named on the
// error output; 3 when some were left out. An unreadable file prints nothing on the output.
int positionsCommand(AppContext &ctx, const QString &path, MapExportFormat format, QTextStream &out,
                     QTextStream &err)
{
    // Unlike readOrReport, nothing goes to out on failure. Out therefore holds either a whole
    // GeoJSON or KML document, or nothing.
    const int result = readSurveyFile(ctx, path);
    if (result != SurveyFileOk) {
        err << surveyFileErrorText(ctx, result, true).replace(QLatin1String("\r\n"), QLatin1String("\n"))
            << ": " << path << "\n";
        return 1;
    }
    const MapExportResult exported = exportLoggers(ctx.table, format);
    // Pending text is flushed, the exported bytes are written straight to the device, and then a
    // file device is flushed, because the stream's flush does not reach it.
    out.flush();
    out.device()->write(exported.text);
    if (auto *file = qobject_cast<QFileDevice *>(out.device()))
        file->flush();
    err << exportReport(exported);
    // Exit code 3 still leaves on out the loggers that had a position.
    return exported.complete() ? 0 : 3;
}

// Reports are made by a program of their own beside this one (they need QtGui), which
// writes straight to this process's output and error.
int forwardToReportProgram(AppContext &ctx, const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Both streams are flushed before the child starts, because the child writes to the same
    // output and error. Text still buffered here would otherwise appear after the child's.
    out.flush();
    err.flush();
    const QString program = ExternalProgram::pathIn(ctx.programFolder, QStringLiteral("noctavox-survey-report"));
    QProcess report;
    // The child's output, error and input are the very channels of this process, so nothing passes
    // through these streams.
    report.setProcessChannelMode(QProcess::ForwardedChannels);
    report.setInputChannelMode(QProcess::ForwardedInputChannel);
    report.start(program, args);
    // Fails when the program is missing or cannot be run, and errorString tells why.
    if (!report.waitForStarted()) {
        err << "cannot start " << program << ": " << report.errorString() << "\n";
        return 1;
    }
    // A timeout of -1 waits with no limit.
    report.waitForFinished(-1);
    // A crash gives 1. Otherwise the child's own exit code passes through, including 2, for which
    // the report program prints the usage itself.
    if (report.exitStatus() != QProcess::NormalExit) {
        err << program << " did not finish\n";
        return 1;
    }
    return report.exitCode();
}

} // namespace

const char *surveyCommandUsage() { return usage; }

int runSurveyCommand(AppContext &ctx, ConsoleDialogs &dialogs, const QStringList &args,
                     QTextStream &out, QTextStream &err)
{
    // With no arguments, value(0) is an empty string, which matches no command and ends at the
    // usage and 2.
    const QString command = args.value(0);
    if (command == QLatin1String("merge")) {
        // The usage is printed here because mergeCommand has no error stream of its own.
        const int code = mergeCommand(ctx, dialogs, args.mid(1), out);
        if (code == 2)
            err << usage;
        return code;
    }
    if (command == QLatin1String("report"))
        return forwardToReportProgram(ctx, args.mid(1), out, err);
    // dump accepts FILE alone, or FILE followed by --receiver as the third word.
    if (command == QLatin1String("dump") && (args.size() == 2 || (args.size() == 3 && args[2] == QLatin1String("--receiver")))) {
        // Receiver mode is set for the read only, and reset before dumping.
        ctx.table.receiverFileMode = args.size() == 3;
        const int code = readOrReport(ctx, args[1], out, err);
        ctx.table.receiverFileMode = false;
        if (code == 0)
            dumpTable(ctx.table, out);
        return code;
    }
    // write needs exactly five words: write IN OUT --form FORM.
    if (command == QLatin1String("write") && args.size() == 5 && args[3] == QLatin1String("--form")) {
        const QString form = args[4];
        if (form != QLatin1String("program") && form != QLatin1String("export") && form != QLatin1String("receiver")) {
            err << usage;
            return 2;
        }
        // The input is read before the form's mode is set.
        if (const int code = readOrReport(ctx, args[1], out, err))
            return code;
        const bool receiver = form == QLatin1String("receiver");
        ctx.table.receiverFileMode = receiver;
        // The third argument asks for the receiver form and the fourth for the export form. The
        // program form leaves both false.
        const int result = writeSurveyFile(ctx, args[2], receiver, form == QLatin1String("export"));
        ctx.table.receiverFileMode = false;
        if (result != SurveyFileOk) {
            err << surveyFileErrorText(ctx, result, false) << ": " << args[2] << "\n";
            return 1;
        }
        return 0;
    }
    if ((command == QLatin1String("geojson") || command == QLatin1String("kml")) && args.size() == 2) {
        return positionsCommand(ctx, args[1], command == QLatin1String("kml") ? MapExportFormat::Kml : MapExportFormat::GeoJson,
                                out, err);
    }
    if (command == QLatin1String("dupes") && args.size() == 2) {
        if (const int code = readOrReport(ctx, args[1], out, err))
            return code;
        out << findDuplicateSerials(ctx);
        return 0;
    }
    // Reached for an unknown command or a wrong number of words.
    err << usage;
    return 2;
}
