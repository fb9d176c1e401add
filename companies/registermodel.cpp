/*
 * Keeps the title row and number column fixed, and every cell fixed while read-only.
 */
#include "registermodel.h"

Qt::ItemFlags RegisterModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = TextGridModel::flags(index);
    if (m_readOnly || index.row() == 0 || index.column() == 0)
        return flags & ~Qt::ItemIsEditable;
    return flags;
}
