#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <string>
#include <vector>

#include "bridge/dsp/PFunctionRegistry.h"
#include "platform/Log.h"

namespace zv {
namespace {

// A catalogue image: code bytes, records, trailer. Fields can be broken afterwards.
struct Image {
    std::vector<uint8_t> bytes;

    static void put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
    static void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

    struct Rec {
        uint16_t p;
        uint32_t off, size;
        std::string name, fields;
    };

    static Image make(uint32_t codeSize, std::vector<Rec> recs, uint16_t version = 1) {
        Image im;
        im.bytes.assign(codeSize, 0xC3);
        for (const auto& r : recs) {
            std::vector<uint8_t> rec(128, 0);
            put16(rec.data(), r.p);
            put32(rec.data() + 4, r.off);
            put32(rec.data() + 8, r.size);
            std::memcpy(rec.data() + 16, r.name.data(), std::min<size_t>(16, r.name.size()));
            std::memcpy(rec.data() + 88, r.fields.data(), std::min<size_t>(40, r.fields.size()));
            im.bytes.insert(im.bytes.end(), rec.begin(), rec.end());
        }
        std::vector<uint8_t> t(16, 0);
        put32(t.data(), PFunctionRegistry::kMagic);
        put16(t.data() + 4, version);
        put16(t.data() + 6, uint16_t(recs.size()));
        put32(t.data() + 8, codeSize);
        put32(t.data() + 12, PFunctionRegistry::kMagic);
        im.bytes.insert(im.bytes.end(), t.begin(), t.end());
        return im;
    }
    uint8_t* trailer() { return bytes.data() + bytes.size() - 16; }
};

struct Captured {
    std::string text;
    Captured() {
        log::setConsoleSink([this](const std::string& l) { text += l + "\n"; });
    }
    ~Captured() { log::setConsoleSink({}); }
};

struct BadCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message; // expected line start, or "" for silence
};

TEST(PFunctionRegistry, RefusesBrokenFilesAndKeepsWhatItHad) {
    std::vector<BadCase> cases;
    cases.push_back({"empty", {}, ""});
    cases.push_back({"15 bytes", std::vector<uint8_t>(15, 0), ""});
    {
        auto im = Image::make(64, {{7, 0, 8, "gain", "gain"}});
        Image::put32(im.trailer() + 12, 0x12345678);
        cases.push_back({"last magic wrong", im.bytes, "PFunctionRegistry: no PFNC magic in trailer"});
    }
    {
        auto im = Image::make(64, {{7, 0, 8, "gain", "gain"}});
        Image::put32(im.trailer(), 0);
        cases.push_back({"first magic wrong", im.bytes, "PFunctionRegistry: no PFNC magic in trailer"});
    }
    cases.push_back({"version 2", Image::make(64, {}, 2).bytes,
                     "PFunctionRegistry: unsupported version 2"});
    {
        auto im = Image::make(64, {{7, 0, 8, "gain", "gain"}});
        Image::put16(im.trailer() + 6, 3);
        cases.push_back({"more records than bytes", im.bytes,
                         "PFunctionRegistry: binary too small for 3 records"});
    }
    {
        // code size near 2^32: the sum must not wrap round and pass
        auto im = Image::make(64, {{7, 0, 8, "gain", "gain"}});
        Image::put32(im.trailer() + 8, 0xFFFFFFF0u);
        cases.push_back({"code size overflowing 32 bits", im.bytes,
                         "PFunctionRegistry: binary too small for 1 records"});
    }
    cases.push_back({"record past the code", Image::make(64, {{7, 60, 8, "gain", ""}}).bytes,
                     "PFunctionRegistry: record for P7 lies outside"});
    cases.push_back({"record offset at the end", Image::make(64, {{7, 64, 0, "gain", ""}}).bytes,
                     "PFunctionRegistry: record for P7 lies outside"});
    cases.push_back({"offset+size wrapping", Image::make(64, {{5, 8, 0xFFFFFFFCu, "osc", ""}}).bytes,
                     "PFunctionRegistry: record for P5 lies outside"});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PFunctionRegistry reg;
        ASSERT_TRUE(reg.parse(Image::make(32, {{7, 4, 8, "gain", "gain"}}).bytes));
        Captured log;
        EXPECT_FALSE(reg.parse(c.bytes));
        if (*c.message) EXPECT_EQ(log.text.rfind(c.message, 0), 0u) << log.text;
        else EXPECT_EQ(log.text, "");
        // the earlier catalogue stands
        EXPECT_TRUE(reg.isLoaded());
        EXPECT_EQ(reg.codeSizeBytes(), 32);
        ASSERT_TRUE(reg.record(PFunction::gain));
        EXPECT_EQ(reg.record(PFunction::gain)->codeOffset, 4u);
    }
}

TEST(PFunctionRegistry, ParsesRecordsStringsAndLayout) {
    auto im = Image::make(64, {{5, 0, 8, "first", "a,,b"},
                               {5, 16, 8, "second", ""},
                               {7, 24, 4, "ABCDEFGHIJKLMNOP", "gain"},
                               {38, 32, 4, "x", ""}});
    im.bytes[64 + 128 * 3 + 16] = 200; // non-ASCII name
    PFunctionRegistry reg;
    Captured log;
    ASSERT_TRUE(reg.parse(im.bytes));
    EXPECT_EQ(log.text, "PFunctionRegistry: loaded 4 records, 64 bytes code\n");
    EXPECT_EQ(reg.codeData().size(), 64u);
    // the later record of the same number wins
    EXPECT_EQ(reg.record(PFunction::oscillator)->codeOffset, 16u);
    EXPECT_EQ(reg.record(PFunction::gain)->name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(reg.record(38)->name, "");
    auto layout = reg.record(PFunction::gain)->contextLayout();
    ASSERT_EQ(layout.size(), 1u);
    PFunctionRecord r;
    r.contextFields = "a,,b";
    auto two = r.contextLayout();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], std::make_pair(std::string("+0"), std::string("a")));
    EXPECT_EQ(two[1], std::make_pair(std::string("+4"), std::string("b")));
    EXPECT_FALSE(reg.record(PFunction::biquad));
}

TEST(PFunctionRegistry, EmptyCatalogueLoadsCodeOnly) {
    PFunctionRegistry reg;
    ASSERT_TRUE(reg.parse(Image::make(16, {}).bytes));
    EXPECT_TRUE(reg.isLoaded());
    EXPECT_TRUE(reg.records().empty());
    EXPECT_EQ(reg.codeSizeBytes(), 16);
}

TEST(PFunctionRegistry, BuiltFactoryFileParsesWithEveryKernel) {
    QFile f(QString(ZELVAR_SHARE_DIR) + "/wf-factory.bin");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray b = f.readAll();
    PFunctionRegistry reg;
    ASSERT_TRUE(reg.parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.data()),
                                                   size_t(b.size()))));
    EXPECT_LE(reg.codeSizeBytes(), 8192);
    // records in P-number order directly after the code, no slack before the trailer
    EXPECT_EQ(size_t(b.size()), size_t(reg.codeSizeBytes()) + 128 * reg.records().size() + 16);
    for (int p = 1; p <= 38; ++p) {
        SCOPED_TRACE(p);
        auto r = reg.record(p);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->flags, 0);
        EXPECT_GT(r->codeSize, 0u);
        EXPECT_GT(r->instructionCount, 0);
        EXPECT_LE(r->stateStartIndex, r->contextFieldCount);
        // names longer than their 16-byte field keep their first characters
        EXPECT_EQ(r->name, std::string(pfunction::name(*pfunction::fromRaw(p))).substr(0, 16));
        // four-lane fields are listed as groups ("freq[4]")
        if (r->contextFields.find('[') == std::string::npos) {
            EXPECT_EQ(int(r->contextLayout().size()), r->contextFieldCount);
        }
        // the entry sits at byte 0, kernels after it
        EXPECT_GT(r->codeOffset, 0u);
    }
    EXPECT_EQ(reg.record(PFunction::syncMasterOscNEON)->name, "syncMasterOscNEO");
    EXPECT_FALSE(reg.record(39));
}

} // namespace
} // namespace zv
