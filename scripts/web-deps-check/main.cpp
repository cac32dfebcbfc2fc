// The program scripts/web-deps --check builds and runs under Node: each library
// of the web build's prefix used once, through the calls the game makes. It
// prints OK, or a line for each thing that failed, and exits 1.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

int g_failures = 0;

// Counts a failure and carries on, so one run reports every library that is broken. main turns the
// count into the exit code.
void Check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "web-deps-check: %s\n", what.c_str());
    ++g_failures;
}

// The files --embed-file put under /check.
std::vector<unsigned char> ReadFile(const char* path) {
    // A file that can't be opened gives an empty vector. The failure then shows up in the check of
    // whatever tries to load the bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream borrows the bytes without copying them, so the vector must outlive the stream and
// anything that still reads from it.
SDL_RWops* Rw(const std::vector<unsigned char>& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

void CheckSdlAudio() {
    // No video: Node has no canvas. Audio goes to node-audio.js's stand-in.
    Check(SDL_Init(SDL_INIT_AUDIO | SDL_INIT_EVENTS) == 0, std::string("SDL_Init: ") + SDL_GetError());
    // Mix_Init returns a mask of the formats that are ready, so the OGG bit is tested rather than
    // a zero result.
    Check((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0, std::string("Mix_Init(OGG): ") + Mix_GetError());
    Check(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0, std::string("Mix_OpenAudio: ") + Mix_GetError());
    for (const char* path : {"/check/clip.wav", "/check/clip.ogg"}) {
        std::vector<unsigned char> bytes = ReadFile(path);
        // The final 1 hands the stream to the loader, which closes it whether or not loading
        // works.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(Rw(bytes), 1);
        Check(chunk != nullptr && chunk->alen > 0,
              std::string("Mix_LoadWAV_RW ") + path + ": " + Mix_GetError());
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
}

// Takes over the surface it is given and returns a new one for the caller to free. Null passes
// through as null, because SDL_FreeSurface accepts it. The fixed format gives the 4 bytes per
// pixel that SamePixels counts on.
SDL_Surface* Rgba(SDL_Surface* surface) {
    SDL_Surface* rgba = surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(surface);
    return rgba;
}

// Both surfaces must be non-null and come from Rgba. Rows are compared one by one because each
// surface has its own pitch: for a width of 5, 20 bytes are compared and any padding after them is
// ignored.
bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y) {
        const auto* rowA = static_cast<const unsigned char*>(a->pixels) + y * a->pitch;
        const auto* rowB = static_cast<const unsigned char*>(b->pixels) + y * b->pitch;
        if (std::memcmp(rowA, rowB, static_cast<size_t>(a->w) * 4) != 0) return false;
    }
    return true;
}

void CheckImage() {
    std::vector<unsigned char> png = ReadFile("/check/sprite.png");
    SDL_Surface* sprite = Rgba(IMG_Load_RW(Rw(png), 1));
    Check(sprite != nullptr && sprite->w > 0, std::string("IMG_Load_RW of a sprite: ") + IMG_GetError());
    if (!sprite) return;
    // Screenshots are written as PNG: one written and read back is the same picture.
    Check(IMG_SavePNG_RW(sprite, SDL_RWFromFile("/check/shot.png", "wb"), 1) == 0,
          std::string("IMG_SavePNG_RW: ") + IMG_GetError());
    // The file may load in another pixel format, so it is converted like the original before
    // comparing.
    SDL_Surface* back = Rgba(IMG_Load("/check/shot.png"));
    // The null test must come first, since SamePixels reads through both pointers.
    Check(back != nullptr && SamePixels(sprite, back), "a PNG written and read back differs");
    SDL_FreeSurface(back);
    SDL_FreeSurface(sprite);
}

void CheckFonts() {
    // FreeType and SDL_ttf both read from this buffer while their fonts are open, so it has to
    // last until both are closed.
    std::vector<unsigned char> font = ReadFile("/check/font.ttc");
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Check(FT_Init_FreeType(&library) == 0, "FT_Init_FreeType");
    Check(FT_New_Memory_Face(library, font.data(), static_cast<FT_Long>(font.size()), 0, &face) == 0,
          "FT_New_Memory_Face of the game's font");
    if (face) {
        // A width of 0 means the same as the height, so glyphs are 32 pixels in both directions.
        FT_Set_Pixel_Sizes(face, 0, 32);
        Check(FT_Load_Char(face, U'僵', FT_LOAD_RENDER) == 0 && face->glyph->bitmap.width > 0,
              "FreeType renders no Chinese glyph");
        // The face goes before the library that owns it.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);

    Check(TTF_Init() == 0, std::string("TTF_Init: ") + TTF_GetError());
    TTF_Font* ttf = TTF_OpenFontRW(Rw(font), 1, 24);
    Check(ttf != nullptr, std::string("TTF_OpenFontRW: ") + TTF_GetError());
    if (ttf) {
        SDL_Surface* text = TTF_RenderUTF8_Blended(ttf, "zguard 僵尸", SDL_Color{255, 255, 255, 255});
        Check(text != nullptr && text->w > 0, std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError());
        SDL_FreeSurface(text);
        TTF_CloseFont(ttf);
    }
    TTF_Quit();
}

void CheckPhysics() {
    // Single precision, as the desktop's Bullet.
    Check(sizeof(btScalar) == sizeof(float), "Bullet is not single precision");
    // The world keeps pointers to these four objects. Locals are destroyed in reverse order, so
    // declaring them first means they outlast it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -10, 0));
    btSphereShape shape(0.5f);
    // Filled in by the shape for a mass of 1. A mass of 0 would make the body static, and it would
    // not fall.
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(1, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
    btRigidBody body(1, &motion, &shape, inertia);
    world.addRigidBody(&body);
    // Exactly one fixed step. Speed becomes 10/60, about 0.167, and the body drops 0.167/60, about
    // 0.003, so y ends near 9.997 and inside the range checked below.
    world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    float y = body.getCenterOfMassPosition().y();
    Check(y < 10 && y > 9.9f, fmt::format("a body falling for one step went from 10 to {}", y));
    // The body is destroyed before the world, having been declared later, so the world must let go
    // of it first.
    world.removeRigidBody(&body);
}

bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
    // The message is built on success too, when error is null, hence the "?" in its place.
    // sqlite3_free accepts null as well.
    Check(ok, fmt::format("sqlite: {}: {}", sql, error ? error : "?"));
    sqlite3_free(error);
    return ok;
}

// Gives the first column of the first row as text, or an empty string when the statement fails or
// finds no row. The text is copied out before sqlite3_finalize, which ends the life of SQLite's
// own buffer.
std::string One(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return value;
}

void CheckStore() {
    Check(sqlite3_threadsafe() == 0, "SQLite is built with threads");
    // In memory, and in a file in the journal mode the store asks for.
    for (const char* name : {":memory:", "/check/prefs.sqlite3"}) {
        sqlite3* db = nullptr;
        Check(sqlite3_open(name, &db) == SQLITE_OK, fmt::format("sqlite3_open {}", name));
        if (std::string(name) != ":memory:") {
            std::string mode = One(db, "PRAGMA journal_mode=WAL");
            Check(mode == "wal", fmt::format("journal_mode=WAL gives '{}'", mode));
        }
        // There is no IF NOT EXISTS, so the file must not already hold this table. The value
        // column has no type, and the 7 is stored as an integer that One reads back as the text
        // "7".
        Exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value)");
        Exec(db, "INSERT INTO prefs VALUES ('Level', 7)");
        std::string level = One(db, "SELECT value FROM prefs WHERE key = 'Level'");
        Check(level == "7", fmt::format("{}: a stored 7 reads back as '{}'", name, level));
        sqlite3_close(db);
    }
}

// The engine's log: a sink of its own behind spdlog, and a format that does
// not fit its arguments caught as fmt's error.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::string last;

protected:
    // The payload is the formatted message without time or level, and it is only a view, so it is
    // copied for the test to read afterwards.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        last.assign(msg.payload.begin(), msg.payload.end());
    }
    // Nothing is buffered, so there is nothing to flush.
    void flush_() override {}
};

void CheckLogAndFormat() {
    auto sink = std::make_shared<CaptureSink>();
    spdlog::logger log("check", sink);
    log.info("{} soldiers at {:.1f}", 3, 2.5);
    Check(sink->last == "3 soldiers at 2.5", "spdlog logged '" + sink->last + "'");

    bool caught = false;
    // One argument for two placeholders. vformat looks at the format at run time, so the mismatch
    // becomes an exception rather than a build error.
    int one = 1;
    try {
        (void)fmt::vformat("{} {}", fmt::make_format_args(one));
    } catch (const fmt::format_error&) {
        caught = true;
    }
    Check(caught, "fmt's format_error was not caught");

    nlohmann::json scene = nlohmann::json::parse(R"({"name": "Canvas", "position": [1, 2, 3]})");
    Check(scene["name"] == "Canvas" && scene["position"][2] == 3, "nlohmann::json read " + scene.dump());
    // Reset, or the exception caught from fmt would count for this test too.
    caught = false;
    try {
        (void)nlohmann::json::parse("{\"name\": ");
    } catch (const nlohmann::json::parse_error&) {
        caught = true;
    }
    Check(caught, "nlohmann::json's parse_error was not caught");

    // The last component of 1 makes this a point; with 0 the translation would have no effect. The
    // values are small whole numbers, so comparing floats exactly is fine.
    glm::vec4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)) * glm::vec4(0, 0, 0, 1);
    Check(moved == glm::vec4(1, 2, 3, 1), "glm::translate moved the origin elsewhere");
}

} // namespace

int main() {
    CheckSdlAudio();
    CheckImage();
    CheckFonts();
    CheckPhysics();
    CheckStore();
    CheckLogAndFormat();
    // SDL itself is shut down only after every check, since images and fonts use it after the
    // audio check has ended.
    SDL_Quit();
    if (g_failures > 0) return 1;
    std::puts("OK");
    return 0;
}
