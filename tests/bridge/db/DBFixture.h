#pragma once
// A private home folder with a store file in it, the store's log lines, and a second plain
// SQLite connection to the same file for looking at (and tampering with) what the store wrote.
#include "bridge/db/ZelvarDB.h"
#include "platform/Log.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace zv::test {

class LogLines {
public:
    LogLines() {
        log::setConsoleSink([this](const std::string& l) {
            std::lock_guard g(m_);
            lines_.push_back(l);
        });
    }
    ~LogLines() { log::setConsoleSink({}); }
    std::vector<std::string> all() {
        std::lock_guard g(m_);
        return lines_;
    }
    // Lines that start with the prefix, in order.
    std::vector<std::string> starting(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& l : all())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    void clear() {
        std::lock_guard g(m_);
        lines_.clear();
    }

private:
    std::mutex m_;
    std::vector<std::string> lines_;
};

// A plain connection beside the store's own, opened at its first use (after the store has made
// the folder).
class RawDB {
public:
    explicit RawDB(std::string path) : path_(std::move(path)) {}
    ~RawDB() { sqlite3_close(db_); }
    RawDB(const RawDB&) = delete;
    RawDB& operator=(const RawDB&) = delete;

    void exec(const std::string& sql) {
        connect();
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }
    // The first column of every row, as text ("NULL" for SQL NULL).
    std::vector<std::string> column(const std::string& sql) {
        connect();
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out.push_back(sqlite3_column_type(st, 0) == SQLITE_NULL ? "NULL" : std::string(t, sqlite3_column_bytes(st, 0)));
        }
        sqlite3_finalize(st);
        return out;
    }
    std::string value(const std::string& sql) {
        const auto c = column(sql);
        return c.empty() ? "<no row>" : c.front();
    }
    int64_t count(const std::string& table) { return std::stoll(value("SELECT COUNT(*) FROM " + table)); }

private:
    void connect() {
        if (!db_) {
            ASSERT_EQ(sqlite3_open(path_.c_str(), &db_), SQLITE_OK) << path_;
        }
    }
    std::string path_;
    sqlite3* db_ = nullptr;
};

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class EngineeringDB : public ::testing::Test {
protected:
    TempHome home;
    LogLines log;
    std::string dir() const { return (home.path() + "/.zelvar").toStdString(); }
    std::string file() const { return dir() + "/zelvar.db"; }
    std::string folder(const std::string& name) const {
        const std::string f = home.path().toStdString() + "/" + name;
        std::filesystem::create_directories(f);
        return f;
    }
};

} // namespace zv::test
