#pragma once
// The scripted web client of one test run: installed before the game starts, removed after it.
#include "engine/net/HttpClient.h"
#include "fakes/HttpClientFake.h"

#include <memory>

namespace testkit {

class InstalledHttp {
public:
    InstalledHttp() {
        auto fake = std::make_unique<engine::HttpClientFake>();
        client = fake.get();
        engine::HttpClient::SetCurrent(std::move(fake));
    }
    ~InstalledHttp() { engine::HttpClient::SetCurrent(nullptr); }
    InstalledHttp(const InstalledHttp&) = delete;
    InstalledHttp& operator=(const InstalledHttp&) = delete;
    engine::HttpClientFake* client;
};

} // namespace testkit
