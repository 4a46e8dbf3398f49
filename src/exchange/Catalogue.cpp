/*
 * Holds the catalogue window's state apart from its widgets: the typed serial, the serial list,
 * the folder and its survey files, the running search and the found paths. It also holds the
 * progress text and enable flags the window reads back. The typed serial and the folder are saved
 * as they change. startFind creates a CatalogueSearch owned here, each step reads one file and
 * records hits, and finish drops the search and sets the closing text. While a search exists,
 * startFind and openFound do nothing.
 */
#include "exchange/Catalogue.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "survey/SurveyLoader.h"

namespace {

// Store key for the typed serial: read at construction, written on every change.
const QString serialKey = QStringLiteral("TxtSerial_FIF");

// Pads with zeros to eight digits; for example, 42 becomes "00000042".
QString eightDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 8, 10, QLatin1Char('0'));
}

// The typed serial's value: blank counts as 0, as the list's first entry always did.
std::optional<qint32> typedSerial(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Any other text must be one to eight digits after trimming, or the result is nullopt.
    return parseCatalogueSerial(t);
}

} // namespace

Catalogue::Catalogue(AppContext &ctx)
    : m_ctx(ctx)
{
    const QString stored = ctx.store.readString(serialKey, QStringLiteral("9000000"));
    const auto value = typedSerial(stored);
    // A stored value that parses is shown padded. One that does not parse is kept as stored, so
    // the user sees it and can correct it.
    m_serialText = value ? eightDigits(*value) : stored;
    m_folder = folderOnThisSystem(ctx.settings.cataloguePath);
    refreshFiles();
}

void Catalogue::setSerialText(const QString &text)
{
    m_serialText = text;
    m_ctx.store.writeString(serialKey, text);
}

void Catalogue::setFolder(const QString &folder)
{
    m_folder = folder;
    m_ctx.settings.cataloguePath = folder;
    refreshFiles();
}

void Catalogue::refreshFiles()
{
    m_files = m_folder.isEmpty() ? QStringList() : catalogueFiles(m_folder);
}

bool Catalogue::addSerial()
{
    const auto value = typedSerial(m_serialText);
    if (!value) {
        m_ctx.showMessage(m_ctx.langText(487));
        return false;
    }
    // Duplicates are compared by value, so "42" and "00000042" count as one. The list is then left
    // alone and the result is still true.
    for (const QString &entry : std::as_const(m_serials)) {
        if (entry.toInt() == *value)
            return true;
    }
    m_serials.append(eightDigits(*value));
    // The typed text is replaced by the padded form that went into the list.
    setSerialText(eightDigits(*value));
    return true;
}

void Catalogue::removeSerial(int row)
{
    if (row >= 0 && row < m_serials.size())
        m_serials.removeAt(row);
}

void Catalogue::clearSerials()
{
    m_serials.clear();
}

bool Catalogue::startFind()
{
    if (m_search)
        return false;
    // The typed serial joins the list first. If it is invalid, its message is shown, but the
    // search still runs when the list has other entries.
    addSerial();
    if (m_serials.isEmpty()) {
        m_ctx.showMessage(m_ctx.langText(488));
        return false;
    }
    m_openEnabled = false;
    QList<qint32> values;
    for (const QString &entry : std::as_const(m_serials))
        values.append(entry.toInt());
    auto search = std::make_unique<CatalogueSearch>(m_folder, values);
    // The shown file list becomes the one this search will read.
    m_files = search->files();
    // Being at the end right away means the folder has no survey files.
    if (search->atEnd()) {
        m_ctx.showMessage(m_ctx.langText(489));
        // The serial list stays usable: the user's next step is to change it or the folder.
        m_serialButtonsEnabled = true;
        return false;
    }
    m_serialButtonsEnabled = false;
    m_foundSomething = false;
    m_search = std::move(search);
    m_progress = m_ctx.langText(490) + m_search->nextPath();
    return true;
}

void Catalogue::step()
{
    if (!m_search)
        return;
    // The path is taken before step, which advances the search, so path names the file just read.
    const QString path = m_search->nextPath();
    if (!m_search->step().isEmpty()) {
        m_foundSomething = true;
        // m_found is kept across searches until clearFound, so a file found again is listed only
        // once.
        if (!m_found.contains(path))
            m_found.append(path);
    }
    if (m_search->atEnd())
        finish(false);
    else
        m_progress = m_ctx.langText(490) + m_search->nextPath();
}

void Catalogue::stop()
{
    if (m_search)
        finish(true);
}

void Catalogue::finish(bool stopped)
{
    m_search.reset();
    m_serialButtonsEnabled = true;
    // The closing text joins two parts: stopped or finished, then whether anything was found.
    m_progress = m_ctx.langText(stopped ? 750 : 491);
    m_progress += m_ctx.langText(m_foundSomething ? 493 : 492);
    m_openEnabled = m_foundSomething;
}

void Catalogue::clearFound()
{
    m_openEnabled = false;
    m_found.clear();
}

void Catalogue::openFound(const QList<int> &rows, const std::function<void()> &hide)
{
    if (m_found.isEmpty() || m_search)
        return;
    // ignoreFileErrs is forced on for the whole batch and restored afterwards, even when rows is
    // empty.
    const bool ignore = m_ctx.settings.ignoreFileErrs;
    m_ctx.settings.ignoreFileErrs = true;
    // The loop works on a copy, so it is unaffected if m_found changes while surveys open.
    const QStringList found = m_found;
    for (const int row : rows) {
        if (row < 0 || row >= found.size())
            continue;
        // hide runs before every opened file, not only the first.
        if (hide)
            hide();
        openSurvey(m_ctx, found[row]);
    }
    m_ctx.settings.ignoreFileErrs = ignore;
}
