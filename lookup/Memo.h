// A memo whose entries are lines, as the lookups fill it: cleared, then one entry appended
// after another, an empty entry included.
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
    // Appends one entry; a line feed inside it starts another line.
    void Add(const QString& entry);
    // The lines as shown.
    QStringList Lines() const;

private:
    // Entries since the last Clear(): an empty document may hold one empty entry.
    int entries_ = 0;
};

} // namespace tarvesk
