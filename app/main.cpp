#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("facefall %s\n", FACEFALL_VERSION);
            return 0;
        }
        if (!std::strcmp(argv[i], "--help")) {
            std::printf("usage: facefall [--headless] [--version] [--help]\n");
            return 0;
        }
    }
    std::fprintf(stderr, "facefall: the game is not built yet\n");
    return 1;
}
