#include "bridge/db/DBSchema.h"

#include <algorithm>
#include <cstdlib>

namespace zv {
namespace {

constexpr DBTableSpec kTables[] = {
    {"issues",
     "id TEXT PRIMARY KEY, severity TEXT, category TEXT, layer TEXT, title TEXT NOT NULL, description TEXT, "
     "file_path TEXT, fix TEXT, source TEXT, status TEXT DEFAULT 'open', created_at TEXT",
     {"title", "id", "category"}, ""},
    {"features",
     "id TEXT PRIMARY KEY, name TEXT NOT NULL, category TEXT, status TEXT, completion INTEGER, "
     "description TEXT, modules TEXT, notes TEXT, updated_at TEXT",
     {"name", "id", "category"}, ""},
    {"ideas",
     "id TEXT PRIMARY KEY, priority TEXT, category TEXT, layer TEXT, title TEXT NOT NULL, description TEXT, "
     "source TEXT, created_at TEXT",
     {"title", "id", "category"}, ""},
    {"plugins", "id TEXT PRIMARY KEY, name TEXT NOT NULL, lines INTEGER, param_count INTEGER, category TEXT",
     {"name", "id", "category"}, ""},
    {"tests", "id TEXT PRIMARY KEY, test_name TEXT NOT NULL, test_module TEXT, status TEXT",
     {"test_name", "id", "test_module"}, ""},
    {"instruments",
     "id TEXT PRIMARY KEY, name TEXT NOT NULL, category TEXT, enum_case TEXT, pipeline_stages INTEGER, "
     "p_functions TEXT, binary TEXT, binary_size INTEGER, description TEXT",
     {"name", "id", "category"}, ""},
    {"p_functions",
     "id TEXT PRIMARY KEY, name TEXT NOT NULL, category TEXT, purpose TEXT, context_layout TEXT, "
     "binary_offset INTEGER, size_bytes INTEGER, notes TEXT",
     {"name", "id", "purpose"}, "CAST(REPLACE(id, 'P', '') AS INTEGER)"},
    {"effects",
     "id TEXT PRIMARY KEY, efx_id INTEGER, name TEXT NOT NULL, category TEXT, variant TEXT, description TEXT, "
     "register_usage TEXT",
     {"name", "id", "description"}, "efx_id"},
    {"arch_notes", "id TEXT PRIMARY KEY, category TEXT, title TEXT NOT NULL, content TEXT",
     {"title", "id", "content"}, ""},
    {"parameters",
     "id TEXT PRIMARY KEY, instrument TEXT NOT NULL, param_index INTEGER, name TEXT NOT NULL, min_value REAL, "
     "max_value REAL, default_value REAL, unit TEXT, curve TEXT, byte_offset INTEGER, stage_index INTEGER, "
     "field_offset INTEGER, notes TEXT",
     {"name", "id", "instrument"}, "instrument, param_index"},
    {"mac_operations",
     "id TEXT PRIMARY KEY, instruction TEXT NOT NULL, category TEXT, macs_per_instruction INTEGER, "
     "throughput_cycles INTEGER, latency_cycles INTEGER, operand_width INTEGER, description TEXT, use_case TEXT",
     {"id", "instruction", "description"}, ""},
    {"cc_mappings",
     "id TEXT PRIMARY KEY, instrument TEXT NOT NULL, cc_number INTEGER NOT NULL, param_id TEXT, "
     "param_name TEXT, curve TEXT, curve_formula TEXT, notes TEXT",
     {"param_name", "id", "instrument"}, "instrument, cc_number"},
    {"controllers",
     "id TEXT PRIMARY KEY, manufacturer TEXT, model TEXT NOT NULL, midi_port TEXT, num_faders INTEGER, "
     "num_knobs INTEGER, num_pads INTEGER, num_buttons INTEGER, has_wheels INTEGER, notes TEXT",
     {"model", "id", "manufacturer"}, ""},
    {"controller_components",
     "id TEXT PRIMARY KEY, controller_id TEXT NOT NULL, component_type TEXT, label TEXT, cc_number INTEGER, "
     "note_number INTEGER, channel INTEGER DEFAULT 1, position_row INTEGER, position_col INTEGER, color TEXT, "
     "notes TEXT",
     {"label", "id", "component_type"}, "controller_id, position_row, position_col"},
    {"controller_instrument_maps",
     "id TEXT PRIMARY KEY, component_id TEXT NOT NULL, instrument TEXT NOT NULL, param_id TEXT, "
     "param_name TEXT, priority INTEGER DEFAULT 0, notes TEXT",
     {"param_name", "id", "instrument"}, "instrument, priority DESC"},
    {"audio_formats",
     "id TEXT PRIMARY KEY, extension TEXT, codec TEXT, import_supported INTEGER, export_supported INTEGER, "
     "lossy INTEGER, implementation TEXT, sample_rates TEXT, bit_depths TEXT, notes TEXT",
     {"id", "codec", "implementation"}, ""},
    {"glossary", "id TEXT PRIMARY KEY, term TEXT NOT NULL, definition TEXT NOT NULL, category TEXT",
     {"term", "id", "definition"}, "term"},
    {"pad_components",
     "id TEXT PRIMARY KEY, name TEXT NOT NULL, category TEXT, param_count INTEGER, status TEXT, "
     "description TEXT, input_format TEXT, output_format TEXT, notes TEXT",
     {"name", "id", "category"}, ""},
    {"doc_index",
     "id TEXT PRIMARY KEY, file_path TEXT NOT NULL, title TEXT NOT NULL, category TEXT, subcategory TEXT, "
     "status TEXT, description TEXT",
     {"title", "id", "file_path"}, "category, title"},
    {"buffer_allocations",
     "id TEXT PRIMARY KEY, name TEXT NOT NULL, owner TEXT, capacity_samples INTEGER, byte_size INTEGER, "
     "alignment INTEGER, thread_access TEXT, register TEXT, purpose TEXT",
     {"name", "id", "owner"}, ""},
    {"compilation_stats",
     "id TEXT PRIMARY KEY, source_file TEXT, compiler TEXT, output_format TEXT, output_size INTEGER, "
     "instruction_count INTEGER, compile_time_ms INTEGER, p_function_count INTEGER, jit_slot INTEGER, notes TEXT",
     {"id", "source_file", "compiler"}, ""},
    {"benchmarks",
     "id TEXT PRIMARY KEY, target TEXT NOT NULL, category TEXT, buffer_frames INTEGER, time_us REAL, "
     "l1i_misses INTEGER, mac_count INTEGER, headroom_pct REAL, notes TEXT",
     {"target", "id", "category"}, "time_us"},
};

constexpr DBIndexSpec kIndexes[] = {
    {"idx_issues_status", "issues", "status"},
    {"idx_issues_severity", "issues", "severity"},
    {"idx_issues_category", "issues", "category"},
    {"idx_features_status", "features", "status"},
    {"idx_features_category", "features", "category"},
    {"idx_ideas_priority", "ideas", "priority"},
    {"idx_ideas_category", "ideas", "category"},
    {"idx_plugins_category", "plugins", "category"},
    {"idx_tests_module", "tests", "test_module"},
    {"idx_tests_status", "tests", "status"},
    {"idx_instruments_category", "instruments", "category"},
    {"idx_p_functions_category", "p_functions", "category"},
    {"idx_effects_category", "effects", "category"},
    {"idx_arch_notes_category", "arch_notes", "category"},
    {"idx_parameters_instrument", "parameters", "instrument"},
    {"idx_mac_operations_category", "mac_operations", "category"},
    {"idx_cc_mappings_instrument", "cc_mappings", "instrument"},
    {"idx_cc_mappings_cc", "cc_mappings", "cc_number"},
    {"idx_controller_components_controller", "controller_components", "controller_id"},
    {"idx_controller_maps_instrument", "controller_instrument_maps", "instrument"},
    {"idx_audio_formats_codec", "audio_formats", "codec"},
    {"idx_glossary_category", "glossary", "category"},
    {"idx_pad_components_category", "pad_components", "category"},
    {"idx_doc_index_category", "doc_index", "category"},
    {"idx_buffer_allocations_owner", "buffer_allocations", "owner"},
    {"idx_compilation_stats_compiler", "compilation_stats", "compiler"},
    {"idx_benchmarks_category", "benchmarks", "category"},
};

} // namespace

std::span<const DBTableSpec> dbTables() { return kTables; }
std::span<const DBIndexSpec> dbIndexes() { return kIndexes; }

const DBTableSpec& dbTable(std::string_view name) {
    const auto it = std::find_if(std::begin(kTables), std::end(kTables),
                                 [&](const DBTableSpec& t) { return t.name == name; });
    if (it == std::end(kTables)) std::abort();  // a misspelt table name in code
    return *it;
}

std::vector<std::string> dbColumnNames(const DBTableSpec& table) {
    std::vector<std::string> names;
    std::string_view rest = table.definition;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string_view column = rest.substr(0, comma);
        column.remove_prefix(std::min(column.find_first_not_of(' '), column.size()));
        names.emplace_back(column.substr(0, column.find(' ')));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return names;
}

} // namespace zv
