/*
 * The stack is a list whose last item is the top; isMatch scans every item.
 */
#include "core/VariStack.h"

QVariant VariStack::pop()
{
    if (m_items.isEmpty())
        return QString();
    return m_items.takeLast();
}

bool VariStack::isMatch(const QVariant &value) const
{
    for (const QVariant &item : m_items) {
        if (item == value)
            return true;
    }
    return false;
}
