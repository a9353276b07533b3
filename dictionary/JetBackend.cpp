// clang-format off
#include <glib.h> // Debian's mdbtools.h needs it first when compiled as C++
#include <mdbtools.h>
// clang-format on

#include "JetBackend.h"

#include "FoldedIndex.h"
#include "JetHeader.h"
#include "Like.h"
#include "core/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <exception>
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
// From this size on the two translation tables are read on two threads.
constexpr qint64 kParallelFileSize = 4 * 1024 * 1024;

const QString kWrongPassword = QStringLiteral("Kein zulässiges Kennwort");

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

} // namespace

struct JetBackend::Handle {
    explicit Handle(const QString& fileName)
        : mdb(mdb_open(QFile::encodeName(fileName).constData(), MDB_NOFLAGS)) {
        if (!mdb)
            throw EOleException(UnrecognisedFormatMessage(fileName));
        mdb_set_bind_size(mdb, kBindSize);
        if (!mdb_read_catalog(mdb, MDB_TABLE)) {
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
};

struct JetBackend::Table {
    std::uint32_t rows = 0;
    std::vector<Column> columns;
    std::map<int, std::unique_ptr<FoldedIndex>> indexes;

    int ColumnIndex(const QString& name) const {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    const FoldedIndex& IndexOn(int column) {
        auto& index = indexes[column];
        if (!index)
            index = std::make_unique<FoldedIndex>(columns[std::size_t(column)]);
        return *index;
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

// Reads a whole table in stored order; NULL and libmdb's empty-as-NULL become empty text.
std::unique_ptr<JetBackend::Table> ReadTable(MdbCatalogEntry* entry, const QString& fileName) {
    TableDef table(entry);
    if (!table.def || !UsageMapIsSound(*table.def) || table.def->num_cols == 0 ||
        table.def->num_cols > MDB_MAX_COLS || !mdb_read_columns(table.def))
        throw EOleException(DamagedMessage(fileName));
    MdbTableDef* def = table.def;
    auto result = std::make_unique<JetBackend::Table>();
    const unsigned count = def->num_cols;
    result->columns.resize(count);
    std::vector<std::vector<char>> buffers(count, std::vector<char>(kBindSize + 1));
    std::vector<int> lengths(count);
    for (unsigned c = 0; c < count; ++c) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
        result->columns[c].name = QString::fromUtf8(column->name);
        mdb_bind_column(def, int(c) + 1, buffers[c].data(), &lengths[c]);
    }
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        for (unsigned c = 0; c < count; ++c) {
            const std::size_t length = std::size_t(std::max(lengths[c], 0));
            if (length + 1 >= kBindSize)
                throw EOleException(
                    QStringLiteral("Ein Wert der Spalte '%1' ist zu lang zum Lesen.")
                        .arg(result->columns[c].name));
            Column& column = result->columns[c];
            column.text.append(buffers[c].data(), length);
            if (column.text.size() > std::numeric_limits<std::uint32_t>::max())
                throw EOleException(DamagedMessage(fileName));
            column.starts.push_back(std::uint32_t(column.text.size()));
        }
        ++result->rows;
    }
    // libmdb ends a table quietly at a page it cannot read; the definition knows better.
    if (result->rows < def->num_rows)
        throw EOleException(DamagedMessage(fileName));
    for (Column& column : result->columns)
        column.text.shrink_to_fit();
    return result;
}

// Reads the known tables that the file has, with the index of their looked-up column.
void ReadKnown(const JetBackend::Handle& handle, const QString& fileName,
               std::initializer_list<KnownTable> known,
               std::map<QString, std::unique_ptr<JetBackend::Table>>& into) {
    for (const KnownTable& k : known) {
        const QString name = QString::fromUtf16(k.name);
        MdbCatalogEntry* entry = handle.Find(name);
        if (!entry)
            continue;
        auto table = ReadTable(entry, fileName);
        const int key = table->ColumnIndex(QString::fromUtf16(k.key));
        if (key >= 0)
            table->IndexOn(key);
        into[name.toLower()] = std::move(table);
    }
}

} // namespace

JetBackend::JetBackend(const QString& fileName, const QString& password, Provider provider)
    : fileName_(fileName) {
    QFile file(fileName);
    if (!QFileInfo(file).isFile())
        throw EOleException(QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EOleException(QStringLiteral("Die Datei '%1' kann nicht geöffnet werden: %2")
                                .arg(fileName, file.errorString()));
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
        throw EOleException(kWrongPassword);

    handle_ = std::make_unique<Handle>(fileName);
    // A catalog cut short would hide tables instead of failing; reading it whole proves it.
    MdbCatalogEntry* catalog = handle_->Find(QStringLiteral("MSysObjects"));
    if (!catalog)
        throw EOleException(DamagedMessage(fileName));
    ReadTable(catalog, fileName);
    if (fileSize < kParallelFileSize) {
        ReadKnown(*handle_, fileName, {kEnDe, kDeEn, kIrrVerbs}, tables_);
        return;
    }
    // Each thread reads through a handle of its own; libmdb keeps no shared state.
    std::map<QString, std::unique_ptr<Table>> other;
    std::exception_ptr otherError;
    std::thread reader([&] {
        try {
            Handle handle(fileName);
            ReadKnown(handle, fileName, {kEnDe}, other);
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
    return *(tables_[key] = ReadTable(entry, fileName_));
}

void JetBackend::SetStatement(const QString& sql) {
    statement_.Set(sql);
}

void JetBackend::Open(const QueryParameter& parameter, const RowSink& sink) {
    const SelectLike& statement = statement_.For(parameter);
    Table& table = GetTable(statement.table);
    const int condition = table.ColumnIndex(statement.condition);
    std::vector<int> selected;
    for (const QString& name : statement.columns)
        selected.push_back(table.ColumnIndex(name));
    if (condition < 0 || std::find(selected.begin(), selected.end(), -1) != selected.end())
        throw EOleException(MissingParameterMessage());

    const FoldedIndex& index = table.IndexOn(condition);
    const std::vector<Hit> hits = index.Find(LikePattern(parameter.value));

    if (sink.expect)
        sink.expect(hits.size());
    std::vector<QString> columns(selected.size());
    for (const Hit& hit : hits) {
        for (std::size_t i = 0; i < selected.size(); ++i) {
            if (selected[i] == condition) {
                columns[i] = index.values[hit.position];
            } else {
                const std::string_view text =
                    table.columns[std::size_t(selected[i])].Value(hit.row);
                columns[i] = QString::fromUtf8(text.data(), qsizetype(text.size()));
            }
        }
        sink.row(columns);
    }
}

} // namespace tarvesk::detail
