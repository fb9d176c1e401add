/*
 * Keeps the one table of named property checks that the fuzz targets and the corpus replay both
 * run, and finds a check by the name its target or corpus folder carries.
 */
#include "fuzzchecks.h"

#include <algorithm>

namespace {

const FuzzCheck kChecks[] = {
    {.name = "cellfile", .check = checkCellFile},
    {.name = "listfile", .check = checkListFile},
    {.name = "amounts", .check = checkAmounts},
    {.name = "xls", .check = checkXls},
    {.name = "xlsx", .check = checkXlsx},
    {.name = "restoreentry", .check = checkRestoreEntry},
    {.name = "layout", .check = checkLayout},
    {.name = "restore", .check = checkRestore},
    {.name = "texttable", .check = checkTextTable},
    {.name = "encoding", .check = checkEncodingChoice},
    {.name = "mapping", .check = checkMapping},
};

} // namespace

std::span<const FuzzCheck> fuzzChecks()
{
    return kChecks;
}

const FuzzCheck *findFuzzCheck(QByteArrayView name)
{
    // The name is compared as text with each entry in table order; a name that matches no entry
    // gives null, so callers must test the result before calling.
    const auto found = std::ranges::find_if(kChecks, [name](const FuzzCheck &c) { return name == c.name; });
    return found == std::end(kChecks) ? nullptr : found;
}
