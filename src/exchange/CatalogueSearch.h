#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Finding the survey files that hold given loggers: the catalogue window and the
// command-line companion search the same way, through this.

// The survey files directly in folder: regular files whose names end in ".pdb" or ".csv"
// in any letter case, ordered by name regardless of case (names that differ only in case
// in character-code order). Names only, without the folder.
QStringList catalogueFiles(const QString &folder);

// folder + name with one separator between them, the folder kept as given.
QString catalogueFilePath(const QString &folder, const QString &name);

// A serial as the command line gives it: one or more digits, 0 to 99999999.
std::optional<qint32> parseCatalogueSerial(const QString &text);

// One search through a folder, a file at a time, so that a window can keep painting and
// stop between files. The serials of the file being read go into a table of the search's
// own: the program's survey table, and what the open surveys hold, are left alone.
class CatalogueSearch
{
public:
    // serials: the loggers searched for, in the order their hits are reported.
    CatalogueSearch(const QString &folder, const QList<qint32> &serials);

    const QStringList &files() const { return m_files; }
    bool atEnd() const { return m_next >= m_files.size(); }
    // The path of the file the next step reads.
    QString nextPath() const;
    // Reads the next file and gives the searched serials it holds, in the serials' order;
    // none for a file the survey reader does not read with success.
    QList<qint32> step();

private:
    QString m_folder;
    QList<qint32> m_serials;
    QStringList m_files;
    qsizetype m_next = 0;
    std::vector<qint32> m_table;
};
