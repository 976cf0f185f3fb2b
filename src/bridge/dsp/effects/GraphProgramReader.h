#pragma once
// Our reader of effect-graph programs: the few words of the graph language that graph texts are
// made of, read in-process into the list of effect nodes they add. A program is the graph
// preamble (include, ": main", the sample rate, the effect count) around the caller's setup
// lines of "EFX-... graph-add", closed by "graph-compile".
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zv::fx {

struct GraphNodeWord {
    std::string word;
    int line = 0; // in the program text, from 1
    bool operator==(const GraphNodeWord&) const = default;
};

struct GraphProgram {
    std::vector<GraphNodeWord> nodes; // in the order they were added
    std::string outputPath;           // the name handed to graph-compile
};

struct GraphProgramError {
    int line = 0; // in the program text, from 1
    std::string message;
    // "line N: <message>", N counted within the setup lines when the fault lies there.
    std::string describe() const;
};

class GraphProgramReader {
public:
    // Lines of the program before the first setup line.
    static constexpr int kPreambleLines = 4;
    // The graph program around setup lines.
    static std::string programText(std::string_view setup);
    using Result = std::variant<GraphProgram, GraphProgramError>;
    static Result read(std::string_view program);
};

} // namespace zv::fx
