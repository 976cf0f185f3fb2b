#include "bridge/dsp/effects/GraphProgramReader.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

#include "bridge/dsp/effects/EffectCatalogue.h"

namespace zv::fx {

std::string GraphProgramError::describe() const
{
    const int shown = line > GraphProgramReader::kPreambleLines ? line - GraphProgramReader::kPreambleLines : line;
    return "line " + std::to_string(shown) + ": " + message;
}

std::string GraphProgramReader::programText(std::string_view setup)
{
    return "include zelvar/lib/wf-graph.fs\n: main\n  $473B8000 wf-srate !\n  0 effect-count !\n  " +
           std::string(setup) + "\n  s\" /tmp/wf-live.bin\" graph-compile ;\nmain";
}

namespace {

constexpr std::string_view kLibrary = "zelvar/lib/wf-graph.fs";
constexpr uint32_t kEngineRateBits = 0x473B8000u; // 48000.0f
constexpr int kMaxDepth = 16;

struct Token {
    enum Kind { word, string } kind = word;
    std::string text;
    int line = 0;
};

// Splits the text into words; comments ("\ ..." to the end of the line and "( ... )") are
// dropped, and s" ..." becomes one string token.
std::variant<std::vector<Token>, GraphProgramError> tokenize(std::string_view src)
{
    std::vector<Token> out;
    int line = 1;
    size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (i < src.size()) {
        if (isSpace(src[i])) {
            if (src[i] == '\n') ++line;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < src.size() && !isSpace(src[end])) ++end;
        const std::string_view w = src.substr(i, end - i);
        if (w == "\\") {
            while (end < src.size() && src[end] != '\n') ++end;
            i = end;
            continue;
        }
        if (w == "(") {
            const int start = line;
            while (end < src.size() && src[end] != ')') {
                if (src[end] == '\n') ++line;
                ++end;
            }
            if (end == src.size()) return GraphProgramError{start, "comment not closed"};
            i = end + 1;
            continue;
        }
        if (w == "s\"") {
            const int start = line;
            size_t q = end + 1; // one space separates the word from the text
            size_t close = q;
            while (close < src.size() && src[close] != '"') {
                if (src[close] == '\n') ++line;
                ++close;
            }
            if (q > src.size() || close >= src.size()) return GraphProgramError{start, "string not closed"};
            out.push_back({Token::string, std::string(src.substr(q, close - q)), start});
            i = close + 1;
            continue;
        }
        out.push_back({Token::word, std::string(w), line});
        i = end;
    }
    return out;
}

std::optional<int64_t> parseInteger(std::string_view w)
{
    int base = 10;
    if (!w.empty() && w[0] == '$') {
        base = 16;
        w.remove_prefix(1);
    }
    if (w.empty()) return std::nullopt;
    int64_t v = 0;
    const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v, base);
    if (ec != std::errc() || p != w.data() + w.size()) return std::nullopt;
    return v;
}

class Interpreter {
public:
    GraphProgram program;
    bool compiled = false;

    std::optional<GraphProgramError> run(const std::vector<Token>& tokens)
    {
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            if (t.kind == Token::word && t.text == ":") {
                if (i + 1 >= tokens.size() || tokens[i + 1].kind != Token::word)
                    return GraphProgramError{t.line, "definition without a name"};
                const std::string name = tokens[i + 1].text;
                std::vector<Token> body;
                size_t j = i + 2;
                for (; j < tokens.size(); ++j) {
                    const Token& b = tokens[j];
                    if (b.kind == Token::word && b.text == ";") break;
                    if (b.kind == Token::word && b.text == ":")
                        return GraphProgramError{b.line, "definition inside the definition of " + name};
                    if (auto err = check(b)) return err;
                    body.push_back(b);
                }
                if (j == tokens.size()) return GraphProgramError{t.line, "definition of " + name + " not closed"};
                definitions_[name] = std::move(body);
                i = j;
                continue;
            }
            if (t.kind == Token::word && t.text == "include") {
                if (i + 1 >= tokens.size()) return GraphProgramError{t.line, "include without a file"};
                const Token& file = tokens[++i];
                if (file.text != kLibrary) return GraphProgramError{file.line, "cannot include " + file.text};
                continue;
            }
            if (auto err = check(t)) return err;
            if (auto err = execute(t, 0)) return err;
        }
        if (!stack_.empty()) {
            const Value& v = stack_.back();
            return GraphProgramError{v.line, v.kind == Value::effect ? v.text + " without graph-add"
                                                                     : "unused value left by the program"};
        }
        if (!compiled) return GraphProgramError{lastLine(tokens), "the program never reaches graph-compile"};
        return std::nullopt;
    }

private:
    struct Value {
        enum Kind { number, effect, variable, string } kind = number;
        int64_t integer = 0;
        std::string text;
        int line = 0;
    };

    static int lastLine(const std::vector<Token>& tokens) { return tokens.empty() ? 1 : tokens.back().line; }

    bool builtin(const std::string& w) const
    {
        return w == "!" || w == "graph-add" || w == "graph-compile" || w == "wf-srate" || w == "effect-count";
    }

    // A word is known when it is built in, an effect word, a number or defined earlier.
    std::optional<GraphProgramError> check(const Token& t) const
    {
        if (t.kind == Token::string) return std::nullopt;
        if (builtin(t.text) || isEffectWord(t.text) || parseInteger(t.text) || definitions_.count(t.text))
            return std::nullopt;
        return GraphProgramError{t.line, "unknown word " + t.text};
    }

    std::optional<GraphProgramError> execute(const Token& t, int depth)
    {
        if (t.kind == Token::string) {
            stack_.push_back({Value::string, 0, t.text, t.line});
            return std::nullopt;
        }
        const std::string& w = t.text;
        if (const auto it = definitions_.find(w); it != definitions_.end()) {
            if (depth >= kMaxDepth) return GraphProgramError{t.line, w + " calls itself too deeply"};
            for (const Token& b : it->second)
                if (auto err = execute(b, depth + 1)) return err;
            return std::nullopt;
        }
        if (isEffectWord(w)) {
            stack_.push_back({Value::effect, 0, w, t.line});
            return std::nullopt;
        }
        if (w == "wf-srate" || w == "effect-count") {
            stack_.push_back({Value::variable, 0, w, t.line});
            return std::nullopt;
        }
        if (w == "graph-add") {
            if (stack_.empty() || stack_.back().kind != Value::effect)
                return GraphProgramError{t.line, "graph-add needs an effect word before it"};
            program.nodes.push_back({stack_.back().text, stack_.back().line});
            stack_.pop_back();
            return std::nullopt;
        }
        if (w == "graph-compile") {
            if (stack_.empty() || stack_.back().kind != Value::string)
                return GraphProgramError{t.line, "graph-compile needs a file name before it"};
            program.outputPath = stack_.back().text;
            stack_.pop_back();
            compiled = true;
            return std::nullopt;
        }
        if (w == "!") return store(t);
        if (const auto n = parseInteger(w)) {
            stack_.push_back({Value::number, *n, w, t.line});
            return std::nullopt;
        }
        return GraphProgramError{t.line, "unknown word " + w};
    }

    std::optional<GraphProgramError> store(const Token& t)
    {
        if (stack_.size() < 2 || stack_.back().kind != Value::variable ||
            stack_[stack_.size() - 2].kind != Value::number)
            return GraphProgramError{t.line, "! needs a number and a variable before it"};
        const Value var = stack_.back();
        const int64_t value = stack_[stack_.size() - 2].integer;
        stack_.resize(stack_.size() - 2);
        if (var.text == "wf-srate") {
            if (value != int64_t(kEngineRateBits))
                return GraphProgramError{t.line, "wf-srate must be 48000.0 ($473B8000), the engine's rate"};
            return std::nullopt;
        }
        // effect-count: the number of effects kept so far (0 starts the graph afresh).
        if (value < 0 || value > int64_t(program.nodes.size()))
            return GraphProgramError{t.line, "effect-count beyond the " + std::to_string(program.nodes.size()) +
                                                 " effects added"};
        program.nodes.resize(size_t(value));
        return std::nullopt;
    }

    std::map<std::string, std::vector<Token>> definitions_;
    std::vector<Value> stack_;
};

} // namespace

GraphProgramReader::Result GraphProgramReader::read(std::string_view text)
{
    auto tokens = tokenize(text);
    if (auto* err = std::get_if<GraphProgramError>(&tokens)) return *err;
    Interpreter in;
    if (auto err = in.run(std::get<std::vector<Token>>(tokens))) return *err;
    return std::move(in.program);
}

} // namespace zv::fx
