// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace stepatt::test {

// Watches every window that shows: a modal one that no test asked for fails the running test
// and is closed, so a test never hangs on a dialog nobody will answer.
class ModalDialogGuard : public QObject {
    Q_OBJECT
public:
    explicit ModalDialogGuard(QObject* parent = nullptr);

    // The next `count` modal windows are expected: they are recorded and closed, not failed.
    void expectModalDialogs(int count = 1);
    QStringList seenDialogs() const { return m_seen; }
    void clearSeen() { m_seen.clear(); }

    static ModalDialogGuard* instance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_expected = 0;
    QStringList m_seen;
};

} // namespace stepatt::test
