#pragma once

#include <QList>
#include <QWidget>

// The order in which the window's focus chain reaches `controls`, starting
// at the first of them: the Tab order among them.
inline QList<QWidget *> focusChainOf(const QList<QWidget *> &controls)
{
    QList<QWidget *> chain;
    QWidget *w = controls.first();
    do {
        if (controls.contains(w))
            chain << w;
        w = w->nextInFocusChain();
    } while (w != controls.first());
    return chain;
}
