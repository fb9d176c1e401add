#pragma once

#include "paths.h"

#include <functional>
#include <optional>

class QWidget;

// "Mapa s podacima...": a folder that holds a program folder is joined, an
// empty one takes a copy of the current data (read back before it is used),
// any other is refused. The open book is settled first (settleBook false:
// nothing changes). The folders to start again with, their choice already
// kept in the local settings; none when nothing changes, the reason shown.
std::optional<AppFolders> chooseProgramFolder(QWidget *parent, const AppFolders &current,
                                              const std::function<bool()> &settleBook);

// At start, a chosen program folder that is not there (a share that is not
// mounted): the user tries again or picks another folder. None when the user
// ends the program.
std::optional<AppFolders> waitForProgramFolder(const AppFolders &folders);
