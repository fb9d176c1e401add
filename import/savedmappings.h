#pragma once

#include "tablemapping.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Mappings are kept per company, one small JSON file each, named by the
// mapping's name, in a folder of the program folder.
QString mappingFolder(const QString &programFolder, const QString &company);

QByteArray mappingJson(const TableMapping &mapping);
std::optional<TableMapping> mappingFromJson(const QByteArray &json);

// Written atomically, over a mapping of the same name; error in Croatian.
bool saveMapping(const QString &folder, const TableMapping &mapping, QString &error);

// The company's mappings for the book kind, by name; unreadable files are
// left out.
QList<TableMapping> savedMappings(const QString &folder, int bookKind);

// The saved mapping whose column headings (its last heading row) the table
// has; heading rows above them may differ.
std::optional<TableMapping> mappingForTable(const QList<TableMapping> &mappings, const SheetTable &table);
