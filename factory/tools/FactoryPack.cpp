// Packs the linked factory code into wf-factory.bin: the code section, one 128-byte catalogue
// record per kernel (offsets and sizes from the ELF symbols) and the 16-byte trailer. With
// --flat 1 (wf-choir.bin) the file is the code alone. Fails, with a line saying why, when the
// code is not position independent, exceeds its budget or does not open with its entry.
#include <elf.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    uint16_t pNumber;
    const char* symbol;
    const char* name;
    const char* subtitle;
    const char* formula;
    const char* contextFields;
    uint8_t contextFieldCount;
    uint8_t stateStartIndex;
};

// Record strings are pure ASCII; longer than their field they keep their first characters.
const Entry kCatalogue[] = {
    {1, "zvk_p01_arithmetic", "arithmetic", "Dry/wet arithmetic", "y=dry+mix*(wet-dry)",
     "scale,offset,mix", 3, 3},
    {2, "zvk_p02_waveshaper", "waveshaper", "Pade tanh shaper", "x(x^2+15)/(6x^2+15)",
     "drive,c15,c6", 3, 3},
    {3, "zvk_p03_biquad", "biquad", "Biquad filter (DF1)", "y=b0x+b1x1+b2x2-a1y1-a2y2",
     "b0,b1,b2,a1,a2,x1,x2,y1,y2", 9, 5},
    {4, "zvk_p04_delay", "delay", "Delay with feedback", "y=x+mix*d[n-D]",
     "delay,feedback,mix,writePos", 4, 3},
    {5, "zvk_p05_oscillator", "oscillator", "Band-limited saw", "saw+B-spline step residual",
     "freq,twoAmp,invSr,negAmp,phase,e0,e1,e2", 8, 4},
    {6, "zvk_p06_envelope", "envelope", "ADSR envelope", "4-stage ADSR, per-sample rates",
     "atk,dcy,sus,rel,gate,level,stage", 7, 5},
    {7, "zvk_p07_gain", "gain", "Gain", "y=x*gain", "gain", 1, 1},
    {8, "zvk_p08_signalMultiply", "signalMultiply", "Amplitude modulation",
     "y=x*(center+depth*aux)", "depth,center", 2, 2},
    {9, "zvk_p09_modRouter", "modRouter", "Modulation router", "blk[t]=center+depth*aux",
     "target,depth,center", 3, 3},
    {10, "zvk_p10_squarePulse", "squarePulse", "Band-limited pulse",
     "pulse+B-spline step residual", "freq,amp,invSr,width,phase,e0,e1,e2", 8, 4},
    {11, "zvk_p11_triangle", "triangle", "Triangle oscillator", "|2p-1|*(-2a)+a",
     "freq,negTwoAmp,invSr,amp,phase", 5, 4},
    {12, "zvk_p12_wavetable", "wavetable", "Wavetable oscillator", "table lookup+linear interp",
     "freq,amp,invSr,tableSize,offset,phase", 6, 5},
    {13, "zvk_p13_sine", "sine", "Sine shaper", "y=sin(pi/2*x*(1+c0))", "drive", 1, 1},
    {14, "zvk_p14_noise", "noise", "White noise", "xorshift32", "amp,invRange,seed", 3, 2},
    {15, "zvk_p15_slewLimiter", "slewLimiter", "Slew limiter", "y+=clamp(x-y,-r,r)",
     "rate,current", 2, 1},
    {16, "zvk_p16_recurrence", "recurrence", "Recurrence sine", "y=c1*y1-y2", "c1,amp,y1,y2", 4,
     2},
    {17, "zvk_p17_additive", "additive", "16-harmonic additive", "sum a_h*sin(h*t), h=1..16",
     "phaseInc,amp,phase,harmonics", 4, 2},
    {18, "zvk_p18_samplePlayer", "samplePlayer", "Sample player", "variable-rate playback",
     "rate,gain,mode,start,end,gate,pos,dir", 8, 6},
    {19, "zvk_p19_oscNEON", "oscNEON", "4-lane band-limited saw", "4 saws+B-spline residual",
     "freq[4],twoAmp[4],invSr[4],negAmp[4]", 16, 16},
    {20, "zvk_p20_biquadNEON", "biquadNEON", "4-lane biquad (TDF-II)", "y=b0x+z1, shared coeffs",
     "b0,b1,b2,a1,a2,-,-,-,z1[4],z2[4]", 16, 8},
    {21, "zvk_p21_envNEON", "envNEON", "4-lane ADSR envelope", "y=x*level*velocity per lane",
     "atk,dcy,sus,rel,gate[4],vel[4],mode,state", 14, 14},
    {22, "zvk_p22_gainNEON", "gainNEON", "4-lane gain and mixdown", "y=gain*sum(lanes)", "gain", 1,
     1},
    {23, "zvk_p23_sineNEON", "sineNEON", "4-lane recurrence sine", "y=c1*y1-y2 per lane",
     "c1[4],amp[4],y1[4],y2[4]", 16, 8},
    {24, "zvk_p24_phaseAccum", "phaseAccum", "Phase accumulator", "main+=phase; phase+=f/sr",
     "freq,invSr,phase", 3, 2},
    {25, "zvk_p25_sawShape", "sawShape", "Saw from phase", "y=p*twoAmp+negAmp", "twoAmp,negAmp", 2,
     2},
    {26, "zvk_p26_squareShape", "squareShape", "Square from phase", "y=p<width?amp:-amp",
     "amp,width", 2, 2},
    {27, "zvk_p27_triangleShape", "triangleShape", "Triangle from phase", "y=|2p-1|*negTwoAmp+amp",
     "negTwoAmp,amp", 2, 2},
    {28, "zvk_p28_subMixNEON", "subMixNEON", "4-lane layer mix", "main+=aux*level", "level", 1, 1},
    {29, "zvk_p29_oscBNEON", "oscBNEON", "4-lane second saw", "4 saws+B-spline residual",
     "freq[4],twoAmp[4],invSr[4],negAmp[4]", 16, 16},
    {30, "zvk_p30_vuzuVedaOscNEON", "vuzuVedaOscNEON", "4-lane wave-bend table",
     "1025-pt table at delay 32768", "inc[4],amp[4],phase[4],tableSize", 13, 8},
    {31, "zvk_p31_syncMasterOscNEON", "syncMasterOscNEON", "4-lane hard-sync master",
     "table osc, exports its wraps", "inc[4],amp[4],phase[4],tableSize", 13, 8},
    {32, "zvk_p32_syncSlaveOscNEON", "syncSlaveOscNEON", "4-lane hard-sync slave",
     "restart on wrap, band-limited", "inc[4],amp[4],phase[4],tableSize,fm", 14, 8},
    {33, "zvk_p33_noiseNEON", "noiseNEON", "4-lane white noise", "xorshift32 per lane",
     "amp[4],seed[4],invRange", 9, 4},
    {34, "zvk_p34_waveFoldNEON", "waveFoldNEON", "4-lane wavefolder", "t=clamp(gx+s);y=4t(1-|t|)",
     "foldGain,symmetry", 2, 2},
    {35, "zvk_p35_ringModNEON", "ringModNEON", "4-lane ring modulator", "y=main*aux", "", 0, 0},
    {36, "zvk_p36_glottalSourceNEON", "glottalSourceNEON", "4-lane LF glottal source",
     "LF flow derivative per lane", "inc[4],amp[4],phase[4],te,invTp,alpha,eps", 16, 8},
    {37, "zvk_p37_formantBankNEON", "formantBankNEON", "4-lane formant bank",
     "sum of 5 band-pass biquads", "(b0,a1,a2)[5], states in the arena", 15, 15},
    {38, "zvk_p38_vocalMixerNEON", "vocalMixerNEON", "4-lane vocal mixer", "y=sum(lane*level)",
     "level[4]", 4, 4},
};

struct Symbol {
    uint64_t value = 0;
    uint64_t size = 0;
};

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool elfSymbols(const std::vector<uint8_t>& f, std::map<std::string, Symbol>& out) {
    if (f.size() < sizeof(Elf64_Ehdr) || std::memcmp(f.data(), ELFMAG, SELFMAG) != 0 ||
        f[EI_CLASS] != ELFCLASS64)
        return false;
    Elf64_Ehdr eh;
    std::memcpy(&eh, f.data(), sizeof eh);
    if (eh.e_shentsize != sizeof(Elf64_Shdr) ||
        eh.e_shoff + uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr) > f.size())
        return false;
    std::vector<Elf64_Shdr> sh(eh.e_shnum);
    std::memcpy(sh.data(), f.data() + eh.e_shoff, sh.size() * sizeof(Elf64_Shdr));
    for (const auto& s : sh) {
        if (s.sh_type != SHT_SYMTAB || s.sh_link >= sh.size()) continue;
        const auto& str = sh[s.sh_link];
        if (s.sh_offset + s.sh_size > f.size() || str.sh_offset + str.sh_size > f.size())
            return false;
        for (uint64_t o = 0; o + sizeof(Elf64_Sym) <= s.sh_size; o += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, f.data() + s.sh_offset + o, sizeof sym);
            if (sym.st_name >= str.sh_size) continue;
            const char* name = reinterpret_cast<const char*>(f.data() + str.sh_offset + sym.st_name);
            out[std::string(name, strnlen(name, str.sh_size - sym.st_name))] =
                Symbol{sym.st_value, sym.st_size};
        }
        return true;
    }
    return false;
}

// Instructions per function in an objdump -d listing.
std::map<std::string, int> countInstructions(const std::string& listing) {
    std::map<std::string, int> counts;
    std::istringstream in(listing);
    std::string line, current;
    while (std::getline(in, line)) {
        auto lt = line.find(" <");
        if (lt != std::string::npos && line.size() > 2 && line.compare(line.size() - 2, 2, ">:") == 0) {
            current = line.substr(lt + 2, line.size() - lt - 4);
            counts[current] = 0;
        } else if (line.empty()) {
            current.clear();
        } else if (!current.empty() && line.find(":\t") != std::string::npos) {
            ++counts[current];
        }
    }
    return counts;
}

void put16(uint8_t* p, uint16_t v) { p[0] = v & 0xFF; p[1] = v >> 8; }
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}
void putString(uint8_t* p, size_t field, const char* s) {
    size_t n = std::strlen(s);
    std::memcpy(p, s, n < field ? n : field);
}

int fail(const std::string& why) {
    std::fprintf(stderr, "factory pack: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    const bool flat = args.count("--flat") && args["--flat"] == "1";
    const std::string entryName = args.count("--entry") ? args["--entry"] : "zvk_entry";
    for (const char* k : {"--arch", "--budget", "--elf", "--image", "--image2", "--out"})
        if (!args.count(k)) return fail(std::string("missing ") + k);

    std::vector<uint8_t> elf, image, image2;
    if (!readFile(args["--elf"], elf)) return fail("cannot read " + args["--elf"]);
    if (!readFile(args["--image"], image)) return fail("cannot read " + args["--image"]);
    if (!readFile(args["--image2"], image2)) return fail("cannot read " + args["--image2"]);
    if (image != image2)
        return fail("factory code is not position independent: images linked at two bases differ");
    const size_t budget = std::stoul(args["--budget"]);
    if (image.empty()) return fail("factory code is empty");
    if (image.size() > budget)
        return fail("factory code is " + std::to_string(image.size()) + " bytes, over its budget of " +
                    std::to_string(budget));

    std::map<std::string, Symbol> syms;
    if (!elfSymbols(elf, syms)) return fail("no symbol table in " + args["--elf"]);
    auto entry = syms.find(entryName);
    if (entry == syms.end()) return fail("no entry symbol");
    // the image is linked at base 0: the entry must open it, kernels are offsets from it
    if (entry->second.value != 0) return fail("the entry is not at byte 0 of the code");

    const std::string out = args["--out"];
    const std::string tmp = out + ".tmp";
    auto writeAtomically = [&](const std::vector<uint8_t>& bytes) {
        {
            std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
            o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!o) return fail("cannot write " + tmp);
        }
        if (std::rename(tmp.c_str(), out.c_str()) != 0) return fail("cannot rename onto " + out);
        return 0;
    };
    if (flat) {
        if (int rc = writeAtomically(image)) return rc;
        std::printf("factory pack: %zu bytes flat code, budget %zu\n", image.size(), budget);
        return 0;
    }

    const bool x86 = args["--arch"] == "x86_64";
    std::map<std::string, int> insns;
    if (x86) {
        std::vector<uint8_t> dis;
        if (!args.count("--disassembly") || !readFile(args["--disassembly"], dis))
            return fail("x86_64 needs the disassembly for instruction counts");
        insns = countInstructions(std::string(dis.begin(), dis.end()));
    }

    const size_t n = sizeof(kCatalogue) / sizeof(kCatalogue[0]);
    std::vector<uint8_t> file(image);
    file.resize(image.size() + 128 * n + 16, 0);
    for (size_t k = 0; k < n; ++k) {
        const Entry& e = kCatalogue[k];
        auto s = syms.find(e.symbol);
        if (s == syms.end()) return fail(std::string("missing kernel ") + e.symbol);
        uint64_t off = s->second.value - entry->second.value;
        if (s->second.value < entry->second.value || off + s->second.size > image.size() ||
            s->second.size == 0)
            return fail(std::string("kernel outside the code: ") + e.symbol);
        uint8_t* r = file.data() + image.size() + 128 * k;
        put16(r + 0, e.pNumber);
        put16(r + 2, 0);
        put32(r + 4, static_cast<uint32_t>(off));
        put32(r + 8, static_cast<uint32_t>(s->second.size));
        int count = x86 ? insns[e.symbol] : static_cast<int>(s->second.size / 4);
        if (count <= 0) return fail(std::string("no instructions counted for ") + e.symbol);
        put16(r + 12, static_cast<uint16_t>(count));
        r[14] = e.contextFieldCount;
        r[15] = e.stateStartIndex;
        putString(r + 16, 16, e.name);
        putString(r + 32, 24, e.subtitle);
        putString(r + 56, 32, e.formula);
        putString(r + 88, 40, e.contextFields);
    }
    uint8_t* t = file.data() + file.size() - 16;
    put32(t + 0, 0x434E4650u);
    put16(t + 4, 1);
    put16(t + 6, static_cast<uint16_t>(n));
    put32(t + 8, static_cast<uint32_t>(image.size()));
    put32(t + 12, 0x434E4650u);

    if (int rc = writeAtomically(file)) return rc;
    std::printf("factory pack: %zu bytes code, %zu records, budget %zu\n", image.size(), n, budget);
    return 0;
}
