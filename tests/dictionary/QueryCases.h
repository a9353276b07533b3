// The query behaviour that every back end shares, run against each of them on the fixture rows.
#pragma once

#include "Printers.h"
#include "dictionary/TSQLAbfragen.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace tarvesk::testing {

struct BackendCase {
    std::string name;
    std::function<std::unique_ptr<TSQLAbfrage>()> open;
    // Access files return rows in their stored order; an index range returns them by key.
    bool storedOrder;
    friend std::ostream& operator<<(std::ostream& out, const BackendCase& c) {
        return out << c.name;
    }
};

class DictionaryQueries : public ::testing::TestWithParam<BackendCase> {
protected:
    void SetUp() override;
    std::unique_ptr<TSQLAbfrage> abfrage;
};

} // namespace tarvesk::testing
