// clang-format off
#include <glib.h> // Debian's mdbtools.h needs it first when compiled as C++
#include <mdbtools.h>
// clang-format on

#include "JetBackend.h"

#include "FoldedIndex.h"
#include "JetHeader.h"
#include "Like.h"
#include "PasswordPrompt.h"
#include "core/Errors.h"
#include "core/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tarvesk::detail {

namespace {

// The longest value read (libmdb would cut a longer one silently); libmdb allocates this much
// for every value it converts, so it stays at its default.
constexpr std::size_t kBindSize = MDB_BIND_SIZE;
// The place of a row on its page, without libmdb's flags.
constexpr int kOffsetMask = 0x1FFF;
// From this size on the two translation tables are read on two threads.
constexpr qint64 kParallelFileSize = 4 * 1024 * 1024;

QString MissingTableMessage(const QString& table) {
    return QStringLiteral("Das Microsoft Jet-Datenbankmodul findet die Eingabetabelle oder "
                          "-abfrage '%1' nicht. Stellen Sie sicher, dass sie existiert und der "
                          "Name richtig geschrieben ist.")
        .arg(table);
}

// The looked-up column of each dictionary table, indexed while the file is read.
struct KnownTable {
    const char16_t* name;
    const char16_t* key;
};
constexpr KnownTable kEnDe{u"en-de", u"EN_LOOKUP"};
constexpr KnownTable kDeEn{u"de-en", u"DE_LOOKUP"};
constexpr KnownTable kIrrVerbs{u"irr_verbs", u"INF"};

// libmdb walks a table's pages by its usage map without looking at it first: a missing map
// crashes it, a short inline one makes it read past the map's end.
bool UsageMapIsSound(const MdbTableDef& def) {
    if (!def.usage_map || def.map_sz < 1)
        return false;
    switch (def.usage_map[0]) {
    case 0: // page number, then a bitmap of pages
        return def.map_sz >= 5;
    case 1: // page numbers of bitmap pages
        return true;
    default:
        return false;
    }
}

} // namespace

struct JetBackend::Handle {
    explicit Handle(const QString& fileName)
        : mdb(mdb_open(QFile::encodeName(fileName).constData(), MDB_NOFLAGS)) {
        if (!mdb)
            throw EOleException(UnrecognisedFormatMessage(fileName));
        mdb_set_bind_size(mdb, kBindSize);
        if (!CatalogIsSound() || !mdb_read_catalog(mdb, MDB_TABLE)) {
            mdb_close(mdb);
            throw EOleException(DamagedMessage(fileName));
        }
    }
    ~Handle() { mdb_close(mdb); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    MdbCatalogEntry* Find(const QString& table) const {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE &&
                QString::fromUtf8(entry->object_name).compare(table, Qt::CaseInsensitive) == 0)
                return entry;
        }
        return nullptr;
    }

    MdbHandle* mdb;

private:
    // libmdb reads the catalog, the table on page 2, without checking its usage map first.
    bool CatalogIsSound() const {
        MdbCatalogEntry catalog{};
        catalog.mdb = mdb;
        catalog.object_type = MDB_TABLE;
        catalog.table_pg = 2;
        std::strcpy(catalog.object_name, "MSysObjects");
        MdbTableDef* def = mdb_read_table(&catalog);
        const bool sound = def && UsageMapIsSound(*def);
        mdb_free_tabledef(def);
        return sound;
    }
};

namespace {

struct TableDef {
    explicit TableDef(MdbCatalogEntry* entry) : def(mdb_read_table(entry)) {}
    ~TableDef() { mdb_free_tabledef(def); }
    TableDef(const TableDef&) = delete;
    TableDef& operator=(const TableDef&) = delete;
    MdbTableDef* def;
};

// A query that returns at least this share of a table reads the columns that are not held in
// one pass over the table rather than row by row.
constexpr std::size_t kPassShare = 16;

} // namespace

// A table as read through libmdb. The columns that are looked up are held in memory with their
// index; the others are read from the file for the rows that a query returns, found again by
// their page and place on it.
struct JetBackend::Table {
    Table(const Handle& handle, MdbCatalogEntry* entry, const QString& fileName)
        : handle_(handle), fileName_(fileName), def_(entry) {
        MdbTableDef* def = def_.def;
        if (!def || !UsageMapIsSound(*def) || def->num_cols == 0 || def->num_cols > MDB_MAX_COLS ||
            !mdb_read_columns(def))
            throw EOleException(DamagedMessage(fileName));
        const unsigned count = def->num_cols;
        columns.resize(count);
        held_.assign(count, false);
        cut_.assign(count, {});
        buffers_.assign(count, std::vector<char>(kBindSize + 1));
        lengths_.assign(count, 0);
        fields_.resize(count);
        null_.assign(count, false);
        for (unsigned c = 0; c < count; ++c)
            columns[c].name = QString::fromUtf8(Column(c)->name);
    }

    std::uint32_t rows = 0;
    std::vector<detail::Column> columns; // names of all; values of the held ones
    std::map<int, std::unique_ptr<FoldedIndex>> indexes;

    int ColumnIndex(const QString& name) const {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    // Reads the table once, holding the values of `hold` (all columns when empty) and where each
    // row lies.
    void Read(const std::vector<int>& hold) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            held_[c] = hold.empty() || std::find(hold.begin(), hold.end(), int(c)) != hold.end();
        const bool allHeld = std::find(held_.begin(), held_.end(), false) == held_.end();
        Pass(held_, [&](std::uint32_t) {
            ReadNullMask();
            if (!allHeld) {
                pages_.push_back(std::uint32_t(def_.def->cur_phys_pg));
                slots_.push_back(std::uint16_t(def_.def->cur_row - 1));
            }
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (held_[c])
                    Append(c);
            ++rows;
        });
        for (detail::Column& column : columns)
            column.text.shrink_to_fit();
    }

    const FoldedIndex& IndexOn(int column) {
        auto& index = indexes[column];
        if (!index) {
            Hold(column);
            index = std::make_unique<FoldedIndex>(columns[std::size_t(column)]);
        }
        return *index;
    }

    // Hands each hit to `deliver`, with the values of `selected` ready, in the order of the hits.
    // Only the rows returned must have been read whole.
    void Rows(const std::vector<Hit>& hits, const std::vector<int>& selected,
              const std::function<void(const Hit&)>& deliver) {
        std::vector<bool> wanted(columns.size(), false), checked(columns.size(), false);
        for (int c : selected) {
            wanted[std::size_t(c)] = !held_[std::size_t(c)];
            checked[std::size_t(c)] = held_[std::size_t(c)];
        }
        const auto whole = [&](const Hit& hit) {
            CheckHeld(checked, hit.row);
            CheckLengths(wanted);
            deliver(hit);
        };
        if (std::find(wanted.begin(), wanted.end(), true) == wanted.end()) {
            for (const Hit& hit : hits)
                whole(hit);
            return;
        }
        if (hits.size() * kPassShare < rows) {
            Bind(wanted);
            for (const Hit& hit : hits) {
                if (mdb_read_pg(handle_.mdb, pages_[hit.row]) <= 0 ||
                    !mdb_read_row(def_.def, slots_[hit.row]))
                    throw EOleException(DamagedMessage(fileName_));
                whole(hit);
            }
            return;
        }
        std::size_t next = 0;
        Pass(wanted, [&](std::uint32_t row) {
            if (next < hits.size() && hits[next].row == row)
                whole(hits[next++]);
        });
    }

    // A held value that was too long to read whole fails the query that returns its row.
    void CheckHeld(const std::vector<bool>& which, std::uint32_t row) const {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (which[c] && row < cut_[c].size() && cut_[c][row])
                throw TooLong(c);
    }

    // The value of a held column, or of another one for the row just read.
    std::string_view Value(int column, std::uint32_t row) const {
        if (held_[std::size_t(column)])
            return columns[std::size_t(column)].Value(row);
        return std::string_view(buffers_[std::size_t(column)].data(),
                                std::size_t(std::max(lengths_[std::size_t(column)], 0)));
    }

private:
    MdbColumn* Column(std::size_t c) const {
        return static_cast<MdbColumn*>(g_ptr_array_index(def_.def->columns, guint(c)));
    }

    // libmdb converts only the columns bound to a buffer.
    void Bind(const std::vector<bool>& which) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            MdbColumn* column = Column(c);
            column->bind_ptr = which[c] ? buffers_[c].data() : nullptr;
            column->len_ptr = which[c] ? &lengths_[c] : nullptr;
            lengths_[c] = 0;
        }
    }

    // One pass over the table in stored order with the columns `which` bound.
    template <typename F> void Pass(const std::vector<bool>& which, F&& onRow) {
        Bind(which);
        mdb_rewind_table(def_.def);
        std::uint32_t row = 0;
        while (mdb_fetch_row(def_.def))
            onRow(row++);
        // libmdb ends a table quietly at a page it cannot read; the definition knows better.
        if (row < def_.def->num_rows || (rows != 0 && row != rows))
            throw EOleException(DamagedMessage(fileName_));
    }

    // libmdb cuts a value at the buffer's end without a word.
    bool Cut(std::size_t c) const { return std::size_t(std::max(lengths_[c], 0)) + 1 >= kBindSize; }
    EOleException TooLong(std::size_t c) const {
        return EOleException(
            QStringLiteral("Ein Wert der Spalte '%1' ist zu lang zum Lesen.").arg(columns[c].name));
    }
    void CheckLengths(const std::vector<bool>& which) const {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (which[c] && Cut(c))
                throw TooLong(c);
    }

    // libmdb binds a NULL as the empty text; the row's null mask, which it cracks from the row
    // just fetched, tells the two apart.
    void ReadNullMask() {
        int start = 0;
        std::size_t size = 0;
        if (mdb_find_row(handle_.mdb, int(def_.def->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(def_.def, start & kOffsetMask, size, fields_.data()) < 0)
            throw EOleException(DamagedMessage(fileName_));
        for (std::size_t c = 0; c < columns.size(); ++c)
            null_[c] = Column(c)->col_type != MDB_BOOL && fields_[c].is_null != 0;
    }

    // Appends the value just read; a NULL is kept as such, and a value cut short is marked.
    void Append(std::size_t c) {
        detail::Column& column = columns[c];
        const auto row = std::uint32_t(column.starts.size() - 1);
        column.text.append(buffers_[c].data(), std::size_t(std::max(lengths_[c], 0)));
        if (column.text.size() > std::numeric_limits<std::uint32_t>::max())
            throw EOleException(DamagedMessage(fileName_));
        column.starts.push_back(std::uint32_t(column.text.size()));
        if (null_[c]) {
            column.null.resize(row + 1, false);
            column.null[row] = true;
        }
        if (Cut(c)) {
            cut_[c].resize(row + 1, false);
            cut_[c][row] = true;
        }
    }

    // Brings a column's values into memory, for an index on it.
    void Hold(int column) {
        if (held_[std::size_t(column)])
            return;
        std::vector<bool> which(columns.size(), false);
        which[std::size_t(column)] = true;
        Pass(which, [&](std::uint32_t) {
            ReadNullMask();
            Append(std::size_t(column));
        });
        held_[std::size_t(column)] = true;
    }

    const Handle& handle_;
    QString fileName_;
    TableDef def_;
    std::vector<bool> held_;
    std::vector<std::vector<bool>> cut_; // by column, then row; held columns only
    std::vector<MdbField> fields_;
    std::vector<bool> null_; // of the row just read, by column
    std::vector<std::vector<char>> buffers_;
    std::vector<int> lengths_;
    std::vector<std::uint32_t> pages_;
    std::vector<std::uint16_t> slots_;
};

namespace {

// Reads a table, holding the values of the columns named (all when none are).
std::unique_ptr<JetBackend::Table> ReadTable(const JetBackend::Handle& handle,
                                             MdbCatalogEntry* entry, const QString& fileName,
                                             const QStringList& hold = {}) {
    auto table = std::make_unique<JetBackend::Table>(handle, entry, fileName);
    std::vector<int> columns;
    for (const QString& name : hold)
        if (const int c = table->ColumnIndex(name); c >= 0)
            columns.push_back(c);
    if (!hold.isEmpty() && columns.empty())
        columns.push_back(0);
    table->Read(columns);
    return table;
}

// Reads the known tables that the file has, with the index of their looked-up column. The
// translations stay in the file; the verbs are few and held whole.
void ReadKnown(const JetBackend::Handle& handle, const QString& fileName,
               std::initializer_list<KnownTable> known,
               std::map<QString, std::unique_ptr<JetBackend::Table>>& into) {
    for (const KnownTable& k : known) {
        const QString name = QString::fromUtf16(k.name);
        MdbCatalogEntry* entry = handle.Find(name);
        if (!entry)
            continue;
        const QString key = QString::fromUtf16(k.key);
        const bool verbs = name == u"irr_verbs";
        auto table = ReadTable(handle, entry, fileName, verbs ? QStringList() : QStringList{key});
        if (const int c = table->ColumnIndex(key); c >= 0)
            table->IndexOn(c);
        into[name.toLower()] = std::move(table);
    }
}

} // namespace

JetBackend::JetBackend(const QString& fileName, const QString& password, Provider provider)
    : fileName_(fileName) {
    QFile file;
    if (!QFileInfo(fileName).isFile())
        throw EOleException(QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(fileName));
    // Opened here, not by Qt, which words the system's reason in English.
    const detail::UniqueFd fd(
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    const int openError = fd ? 0 : errno;
    if (!fd || !file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw EOleException(
            QStringLiteral("Die Datei '%1' kann nicht geöffnet werden: %2")
                .arg(fileName, fd ? file.errorString() : detail::SystemReason(openError)));
    const qint64 fileSize = file.size();
    const JetHeader header = ReadJetHeader(file.read(4096), fileSize, fileName);
    file.close();

    if (header.format == JetHeader::Format::Ace && provider == Provider::Jet4)
        throw EOleException(UnrecognisedFormatMessage(fileName));
    if (header.officeEncrypted)
        throw EOleException(
            QStringLiteral("Die Datenbank '%1' ist mit ihrem Kennwort verschlüsselt; "
                           "verschlüsselte Access-Dateien können nicht gelesen werden.")
                .arg(fileName));
    if (!header.password.isEmpty() && header.password != password)
        throw EWrongPassword();

    handle_ = std::make_unique<Handle>(fileName);
    // A catalog cut short would hide tables instead of failing; reading it whole proves it.
    MdbCatalogEntry* catalog = handle_->Find(QStringLiteral("MSysObjects"));
    if (!catalog)
        throw EOleException(DamagedMessage(fileName));
    ReadTable(*handle_, catalog, fileName);
    if (fileSize < kParallelFileSize) {
        ReadKnown(*handle_, fileName, {kEnDe, kDeEn, kIrrVerbs}, tables_);
        return;
    }
    // The second thread reads through a handle of its own (libmdb keeps no shared state), which
    // then stays with the table it read.
    second_ = std::make_unique<Handle>(fileName);
    std::map<QString, std::unique_ptr<Table>> other;
    std::exception_ptr otherError;
    std::thread reader([&] {
        try {
            ReadKnown(*second_, fileName, {kEnDe}, other);
        } catch (...) {
            otherError = std::current_exception();
        }
    });
    std::exception_ptr ownError;
    try {
        ReadKnown(*handle_, fileName, {kDeEn, kIrrVerbs}, tables_);
    } catch (...) {
        ownError = std::current_exception();
    }
    reader.join();
    if (ownError)
        std::rethrow_exception(ownError);
    if (otherError)
        std::rethrow_exception(otherError);
    tables_.merge(other);
}

JetBackend::~JetBackend() = default;

JetBackend::Table& JetBackend::GetTable(const QString& name) {
    const QString key = name.toLower();
    if (const auto found = tables_.find(key); found != tables_.end())
        return *found->second;
    MdbCatalogEntry* entry = handle_->Find(name);
    if (!entry)
        throw EOleException(MissingTableMessage(name));
    return *(tables_[key] = ReadTable(*handle_, entry, fileName_));
}

void JetBackend::SetStatement(const QString& sql) {
    statement_.Set(sql);
}

void JetBackend::Run(const QueryParameter& parameter, const RowSink& sink, std::size_t maxRows) {
    const SelectLike& statement = statement_.For(parameter);
    Table& table = GetTable(statement.table);
    const int condition = table.ColumnIndex(statement.condition);
    std::vector<int> selected;
    for (const QString& name : statement.columns)
        selected.push_back(table.ColumnIndex(name));
    if (condition < 0 || std::find(selected.begin(), selected.end(), -1) != selected.end())
        throw EOleException(MissingParameterMessage());

    const FoldedIndex& index = table.IndexOn(condition);
    const std::vector<Hit> hits = index.Find(LikePattern(parameter.value), maxRows);
    // A matched value that was cut short might not have matched whole.
    std::vector<bool> conditionColumn(table.columns.size(), false);
    conditionColumn[std::size_t(condition)] = true;
    for (const Hit& hit : hits)
        table.CheckHeld(conditionColumn, hit.row);

    if (sink.expect)
        sink.expect(hits.size());
    std::vector<QString> columns(selected.size());
    table.Rows(hits, selected, [&](const Hit& hit) {
        for (std::size_t i = 0; i < selected.size(); ++i) {
            if (selected[i] == condition) {
                columns[i] = index.values[hit.position];
            } else {
                const std::string_view text = table.Value(selected[i], hit.row);
                columns[i] = QString::fromUtf8(text.data(), qsizetype(text.size()));
            }
        }
        sink.row(columns);
    });
}

} // namespace tarvesk::detail
