#pragma once

#include <QString>

class QWidget;

// Asks where to write a file, in Croatian, offering the file name in the
// folder the user last saved into during this run, or in the documents
// folder the first time (and when that folder is gone). The file name gets
// the suffix when it has none; a file that exists is replaced only when the
// user says so. Empty when the user cancels.
QString askSavePath(QWidget *parent, const QString &title, const QString &nameFilter, const QString &suffix,
                    const QString &fileName);

// Asks for an existing file to open, in Croatian, starting in the folder,
// or where askSavePath would start when no folder is given or it is gone.
// Empty when the user cancels.
QString askOpenPath(QWidget *parent, const QString &title, const QString &folder, const QString &nameFilter,
                    const QString &objectName);

// Asks for a folder, in Croatian, starting in the folder. Empty when the
// user cancels.
QString askFolderPath(QWidget *parent, const QString &title, const QString &folder, const QString &objectName);
