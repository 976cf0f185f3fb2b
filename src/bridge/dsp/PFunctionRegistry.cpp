#include "bridge/dsp/PFunctionRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "platform/Log.h"
#include "platform/Paths.h"

namespace zv {

std::vector<std::pair<std::string, std::string>> PFunctionRecord::contextLayout() const {
    std::vector<std::pair<std::string, std::string>> out;
    std::string field;
    auto flush = [&] {
        if (!field.empty()) {
            out.emplace_back("+" + std::to_string(4 * out.size()), field);
            field.clear();
        }
    };
    for (char c : contextFields) {
        if (c == ',') flush();
        else field.push_back(c);
    }
    flush();
    return out;
}

QString factoryResourcePath(const char* fileName) {
    QString path = paths::resources() + "/" + fileName;
    if (QFileInfo::exists(path)) return path;
    // build tree: the tests run from bin/ beside share/, but tools may not
    return QString(ZELVAR_SHARE_DIR) + "/" + fileName;
}

PFunctionRegistry& PFunctionRegistry::shared() {
    static PFunctionRegistry* instance = [] {
        auto* r = new PFunctionRegistry();
        r->loadFile(factoryResourcePath("wf-factory.bin").toStdString());
        return r;
    }();
    return *instance;
}

bool PFunctionRegistry::loadFile(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        log::line("PFunctionRegistry: wf-factory.bin not found");
        return false;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        log::line("PFunctionRegistry: wf-factory.bin not found");
        return false;
    }
    return parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                          static_cast<size_t>(bytes.size())));
}

uint32_t PFunctionRegistry::readU32(std::span<const uint8_t> d, uint64_t o) {
    if (o > d.size() || d.size() - o < 4) return 0;
    return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 |
           uint32_t(d[o + 3]) << 24;
}

uint16_t PFunctionRegistry::readU16(std::span<const uint8_t> d, uint64_t o) {
    if (o > d.size() || d.size() - o < 2) return 0;
    return static_cast<uint16_t>(d[o] | d[o + 1] << 8);
}

std::string PFunctionRegistry::readString(std::span<const uint8_t> d, uint64_t o, uint64_t len) {
    if (o > d.size() || d.size() - o < len) return {};
    std::string s;
    for (uint64_t i = 0; i < len; ++i) {
        uint8_t c = d[o + i];
        if (c == 0) break;
        if (c > 127) return {};
        s.push_back(static_cast<char>(c));
    }
    return s;
}

bool PFunctionRegistry::parse(std::span<const uint8_t> data) {
    const uint64_t L = data.size();
    if (L < 16) return false;
    const uint64_t t = L - 16;
    if (readU32(data, t) != kMagic || readU32(data, t + 12) != kMagic) {
        log::line("PFunctionRegistry: no PFNC magic in trailer");
        return false;
    }
    const uint16_t version = readU16(data, t + 4);
    if (version != 1) {
        log::line("PFunctionRegistry: unsupported version " + std::to_string(version));
        return false;
    }
    const uint64_t n = readU16(data, t + 6);
    const uint64_t c = readU32(data, t + 8);
    // 64-bit sums: a huge code size must not wrap round and pass
    if (L < c + 128 * n + 16) {
        log::line("PFunctionRegistry: binary too small for " + std::to_string(n) + " records");
        return false;
    }
    std::map<int, PFunctionRecord> map;
    for (uint64_t k = 0; k < n; ++k) {
        const uint64_t o = c + 128 * k;
        PFunctionRecord r;
        r.pNumber = readU16(data, o);
        r.flags = readU16(data, o + 2);
        r.codeOffset = readU32(data, o + 4);
        r.codeSize = readU32(data, o + 8);
        r.instructionCount = readU16(data, o + 12);
        r.contextFieldCount = data[o + 14];
        r.stateStartIndex = data[o + 15];
        r.name = readString(data, o + 16, 16);
        r.subtitle = readString(data, o + 32, 24);
        r.formula = readString(data, o + 56, 32);
        r.contextFields = readString(data, o + 88, 40);
        // a record that points outside the code would send the host into arbitrary bytes
        if (uint64_t(r.codeOffset) >= c || uint64_t(r.codeOffset) + r.codeSize > c) {
            log::line("PFunctionRegistry: record for P" + std::to_string(r.pNumber) +
                      " lies outside the " + std::to_string(c) + "-byte code");
            return false;
        }
        map[r.pNumber] = std::move(r);
    }
    codeData_.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c));
    codeSizeBytes_ = static_cast<int64_t>(c);
    records_ = std::move(map);
    isLoaded_ = true;
    log::line("PFunctionRegistry: loaded " + std::to_string(n) + " records, " + std::to_string(c) +
              " bytes code");
    return true;
}

std::optional<PFunctionRecord> PFunctionRegistry::record(int pNumber) const {
    auto it = records_.find(pNumber);
    if (it == records_.end()) return std::nullopt;
    return it->second;
}

std::optional<PFunctionRecord> PFunctionRegistry::record(PFunction f) const {
    return record(static_cast<int>(pfunction::rawValue(f)));
}

} // namespace zv
