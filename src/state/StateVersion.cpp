// Anchors the state library until its first feature lands.
namespace zv::state { const char* version() { return "0.1.0"; } }
