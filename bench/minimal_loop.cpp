// The floor for the batch phase: reads a batch file in the plainest way and,
// for each line, makes exactly the Win32 calls that lunmark makes for it, in
// the same order and with the same arguments, and nothing else.
//   minimal_loop BATCHFILE
// REN|source|target: the target is opened as a std::ifstream to see whether
// it exists; if it does, the source is moved onto it by one replacing move,
// MoveFileExA with MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
// otherwise by MoveFileA.
// DEL|file: the std::ifstream test, then DeleteFileA if the file opened.
// Any other line does nothing. The batch file is closed and deleted at the
// end, as lunmark does. Lines are assumed well formed: the benchmark writes
// them, with no empty fields and no zero bytes.
#include <windows.h>

#include <fstream>
#include <string>

namespace {

bool OpensForReading(const std::string& path) {
    std::ifstream stream(path.c_str(), std::ios::in | std::ios::binary);
    return stream.is_open();
}

void Rename(const std::string& source, const std::string& target) {
    if (OpensForReading(target)) {
        MoveFileExA(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    } else {
        MoveFileA(source.c_str(), target.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream batch(argv[1], std::ios::in | std::ios::binary);
    if (!batch.is_open()) return 1;
    std::string line;
    std::string source;
    std::string target;
    while (std::getline(batch, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 4, "REN|") == 0) {
            const std::size_t bar = line.find('|', 4);
            if (bar == std::string::npos) continue;
            source.assign(line, 4, bar - 4);
            target.assign(line, bar + 1, std::string::npos);
            Rename(source, target);
        } else if (line.compare(0, 4, "DEL|") == 0) {
            target.assign(line, 4, std::string::npos);
            if (OpensForReading(target)) DeleteFileA(target.c_str());
        }
    }
    batch.close();
    DeleteFileA(argv[1]);
    return 0;
}
