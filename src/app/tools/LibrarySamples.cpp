// Writes the sample player's 25 built-in library samples: one second each, 48 kHz mono 16-bit
// WAV, synthesised here from a small recipe per sample (partials, noise, envelope, vibrato,
// tremolo), deterministic so every build makes the same files. Each file is written beside its
// final name and renamed into place, so a stopped build never leaves half a file.
//
//     zelvar_library_samples OUTPUT_DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Recipe {
    const char* name;
    double freq;      // fundamental in Hz
    int partials;     // harmonics mixed with amplitudes 1/k
    double inharm;    // stretch of the harmonic series (0: exact harmonics)
    double noise;     // share of filtered noise
    double attack;    // seconds
    double decay;     // time constant of the fall, seconds (0: held)
    double vibrato;   // Hz of a 0.5 % pitch wobble (0: none)
    double tremolo;   // Hz of an amplitude wobble (0: none)
};

const Recipe kRecipes[] = {
    {"01_breathing_harmonics", 220.00, 6, 0.0, 0.15, 0.30, 0.0, 0.0, 0.8},
    {"02_rainfall", 0, 0, 0.0, 1.00, 0.01, 0.0, 0.0, 7.0},
    {"03_crystal_lattice", 1318.5, 4, 0.012, 0.0, 0.002, 0.35, 0.0, 0.0},
    {"04_deep_space", 55.00, 5, 0.0, 0.10, 0.40, 0.0, 0.2, 0.0},
    {"05_wind_through_reeds", 392.00, 3, 0.0, 0.60, 0.25, 0.0, 5.0, 0.0},
    {"06_heartbeat", 60.00, 2, 0.0, 0.0, 0.005, 0.12, 0.0, 1.2},
    {"07_binary_star", 440.00, 2, 0.0, 0.0, 0.05, 0.0, 0.0, 3.0},
    {"08_golden_ratio", 261.63, 5, 0.618, 0.0, 0.01, 0.6, 0.0, 0.0},
    {"09_cellular_automata", 523.25, 7, 0.0, 0.05, 0.001, 0.0, 0.0, 12.0},
    {"10_tide_pool", 174.61, 3, 0.0, 0.45, 0.20, 0.0, 0.3, 0.4},
    {"11_aurora", 329.63, 8, 0.003, 0.05, 0.35, 0.0, 4.0, 0.0},
    {"12_pendulum", 493.88, 2, 0.0, 0.0, 0.002, 0.5, 0.0, 2.0},
    {"13_fractal_cascade", 698.46, 6, 0.05, 0.0, 0.002, 0.3, 0.0, 0.0},
    {"14_first_light", 587.33, 4, 0.0, 0.02, 0.45, 0.0, 2.0, 0.0},
    {"15_memory", 246.94, 5, 0.0, 0.08, 0.10, 0.7, 3.0, 0.0},
    {"16_moth_wings", 880.00, 3, 0.0, 0.30, 0.01, 0.0, 0.0, 18.0},
    {"17_telegraph", 1000.0, 1, 0.0, 0.0, 0.001, 0.0, 0.0, 6.0},
    {"18_glass_harmonica", 783.99, 3, 0.002, 0.0, 0.30, 0.0, 5.5, 0.0},
    {"19_bonfire", 0, 0, 0.0, 1.00, 0.05, 0.0, 0.0, 0.0},
    {"20_whale_song", 110.00, 4, 0.0, 0.05, 0.40, 0.0, 0.7, 0.0},
    {"21_clockwork", 1760.0, 3, 0.03, 0.10, 0.001, 0.03, 0.0, 4.0},
    {"22_undertow", 73.42, 6, 0.0, 0.35, 0.30, 0.0, 0.15, 0.25},
    {"23_paper_lanterns", 659.25, 4, 0.0, 0.05, 0.02, 0.8, 0.0, 0.0},
    {"24_static_between_stations", 0, 0, 0.0, 1.00, 0.01, 0.0, 0.0, 0.0},
    {"25_lullaby_machine", 349.23, 3, 0.0, 0.0, 0.08, 0.0, 4.5, 1.5},
};

constexpr int kRate = 48000;
constexpr int kFrames = 48000;
constexpr double kTwoPi = 6.283185307179586;

std::vector<int16_t> render(const Recipe& r, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(kFrames);
    double lowpassed = 0, phase = 0, peak = 0;
    for (int i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double wobble = r.vibrato > 0 ? 1.0 + 0.005 * std::sin(kTwoPi * r.vibrato * t) : 1.0;
        phase += kTwoPi * r.freq * wobble / kRate;
        double tone = 0;
        for (int k = 1; k <= r.partials; ++k)
            tone += std::sin(phase * k * (1.0 + r.inharm * (k - 1))) / k;
        lowpassed += 0.08 * (uniform(rng) - lowpassed);
        double v = (1.0 - r.noise) * tone + r.noise * 4.0 * lowpassed;
        double env = r.attack > 0 ? std::min(1.0, t / r.attack) : 1.0;
        if (r.decay > 0) env *= std::exp(-t / r.decay);
        if (r.tremolo > 0) env *= 0.6 + 0.4 * std::sin(kTwoPi * r.tremolo * t);
        // A short fade at the end so a loop over the whole sample does not click.
        env *= std::min(1.0, static_cast<double>(kFrames - i) / 480.0);
        x[static_cast<std::size_t>(i)] = v * env;
        peak = std::max(peak, std::fabs(v * env));
    }
    std::vector<int16_t> out(kFrames);
    const double gain = peak > 0 ? 0.8 / peak : 0;
    for (int i = 0; i < kFrames; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<int16_t>(std::lround(x[static_cast<std::size_t>(i)] * gain * 32767.0));
    return out;
}

void put32(std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); }
void put16(std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); }

bool writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples)
{
    const std::filesystem::path part = path.string() + ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
        f.write("RIFF", 4);
        put32(f, 36 + bytes);
        f.write("WAVEfmt ", 8);
        put32(f, 16);
        put16(f, 1);
        put16(f, 1);
        put32(f, kRate);
        put32(f, kRate * 2);
        put16(f, 2);
        put16(f, 16);
        f.write("data", 4);
        put32(f, bytes);
        f.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
        if (!f.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    uint32_t seed = 1;
    for (const Recipe& r : kRecipes) {
        if (!writeWav(dir / (std::string(r.name) + ".wav"), render(r, seed++))) {
            std::fprintf(stderr, "cannot write %s\n", r.name);
            return 1;
        }
    }
    return 0;
}
