// A memo whose entries are lines, as the lookups fill it: all entries at once, an empty entry
// included.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

namespace tarvesk {

class TMemo final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    void Clear();
    // Shows these entries in place of what it showed, in one step; a line feed inside an entry
    // starts another line.
    void SetEntries(const QStringList& entries);
    // The lines as shown.
    QStringList Lines() const;
};

} // namespace tarvesk
