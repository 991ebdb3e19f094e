// The page's web client in a real browser: a few requests of each kind, one console line per
// outcome ("http-check NAME ok BYTES" or "http-check NAME error TEXT"), then "http-check done".
// Built by the browser build only (zibbo_http_check.html); tests/web/round.mjs opens it.
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<engine::HttpClient> g_client;
std::vector<std::pair<std::string, std::shared_ptr<engine::HttpRequest>>> g_requests;

void Tick() {
    g_client->Poll();
    for (auto& [name, request] : g_requests)
        if (!request->IsDone()) return;
    for (auto& [name, request] : g_requests) {
        if (request->Error()) std::printf("http-check %s error %s\n", name.c_str(), request->Error()->c_str());
        else std::printf("http-check %s ok %zu\n", name.c_str(), request->Bytes().size());
    }
    std::printf("http-check done\n");
    emscripten_cancel_main_loop();
}

} // namespace

int main() {
    const std::string origin = emscripten_run_script_string("location.origin");
    g_client = engine::HttpClient::CreateShipped();
    auto& client = *g_client;
    g_requests.emplace_back("file", client.Get(engine::FileUrl("/assets/data/JsonData/LanguageText.json")));
    g_requests.emplace_back("missing_file", client.Get("file:///assets/no-such-file.json"));
    g_requests.emplace_back("page", client.Get(origin + "/zibbo.html"));
    g_requests.emplace_back("not_found", client.Get(origin + "/no-such-page.html"));
    g_requests.emplace_back("post", client.Post(origin + "/zibbo.html", {{"name", "a b&c"}}));
    g_requests.emplace_back("other_scheme", client.Get("ftp://127.0.0.1/x"));
    emscripten_set_main_loop(&Tick, 0, 1);
    return 0;
}
