// Anchors the bridge library until its first feature lands.
namespace zv::bridge { const char* version() { return "0.1.0"; } }
