// The query behaviour that every back end shares, run against each of them on the fixture rows.
#pragma once

#include "Printers.h"
#include "core/Errors.h"
#include "dictionary/Backend.h"
#include "dictionary/TSQLAbfragen.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace tarvesk::testing {

struct BackendCase {
    std::string name;
    std::function<std::unique_ptr<TSQLAbfrage>()> open;
    // Access files return rows in their stored order; an index range returns them by key.
    bool storedOrder;
    // The dictionary says how common its headwords are (SQLite and MySQL imports of format 2).
    bool ranked = false;
    // The format stamp its import wrote; none for Access files.
    std::optional<int> format;
    friend std::ostream& operator<<(std::ostream& out, const BackendCase& c) {
        return out << c.name;
    }
};

// The error that `f` raises; a test failure when it raises none.
template <typename F> tarvesk::Exception CaughtError(F&& f) {
    try {
        f();
    } catch (const tarvesk::Exception& error) {
        return error;
    }
    ADD_FAILURE() << "no error raised";
    return tarvesk::Exception(QString());
}

class DictionaryQueries : public ::testing::TestWithParam<BackendCase> {
protected:
    void SetUp() override;
    std::unique_ptr<TSQLAbfrage> abfrage;
};

// A NULL matches no LIKE pattern, not "%" and not the empty text: checked with conditions on the
// fixture's columns that hold NULLs, run on `backend`.
void ExpectNullsNeverMatch(detail::Backend& backend);

// The same through the queries, on a copy of the fixture whose empty English headword was made
// NULL: that row is found by no lookup, while every other row still is.
void ExpectNullHeadwordNeverMatches(TSQLAbfrage& abfrage);

} // namespace tarvesk::testing
