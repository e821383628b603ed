// The manifest and the plan made from it, and the upload addresses, without
// a server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "TestSupport.h"
#include "publish/Upload.h"
#include "util/FileSystem.h"
#include "util/Json.h"

using namespace pv;

namespace {

Manifest files(std::initializer_list<std::pair<const char*, int>> list) {
  Manifest m;
  for (const auto& [path, size] : list) m[path] = {{path, std::uint64_t(size), std::string(64, char('0' + size % 10))}};
  return m;
}

std::vector<std::string> paths(const std::vector<ManifestEntry>& entries) {
  std::vector<std::string> out;
  for (const ManifestEntry& e : entries) out.push_back(e.path);
  return out;
}

TEST(Manifest, ChecksumsAgreeWithSha256sumAndTheJsonRoundTrips) {
  pvtest::ScratchDir dir;
  dir.write("g/a b/Grüße.jpg", std::string(70000, 'q'));
  dir.write("g/index.htm", "<html></html>");
  dir.write(std::string("g/") + kUploadManifestName, "{}");
  const Manifest m = scanGallery(dir.path() + "g").files;
  ASSERT_EQ(m.size(), 2u) << "the manifest itself is never part of the gallery";
  const std::string sum = pvtest::run("sha256sum '" + dir.path() + "g/a b/Grüße.jpg'").substr(0, 64);
  EXPECT_EQ(m.at("a b/Grüße.jpg").sha256, sum);
  EXPECT_EQ(m.at("a b/Grüße.jpg").size, 70000u);

  std::string why;
  const auto back = manifestFromJson(manifestToJson(m), why);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ(back->at("a b/Grüße.jpg").sha256, sum);
  EXPECT_FALSE(scanGallery(dir.path() + "missing").error.empty());
}

TEST(Manifest, KeyedDigestsAgreeWithOpenssl) {
  // The digests that seal the build record and key its recipes.
  const std::string text = "The quick brown fox jumps over the lazy dog";
  for (const std::string& key : {std::string("key"), std::string(64, 'f')}) {
    const std::string tool =
        pvtest::run("printf '%s' '" + text + "' | openssl dgst -sha256 -hmac '" + key + "' | sed 's/.*= //'");
    EXPECT_EQ(hmacSha256Hex(key, text) + "\n", tool) << key;
  }
  EXPECT_EQ(hmacSha256Hex("key", text), "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

TEST(Manifest, ARemoteManifestThatCouldReachOutsideTheGalleryOrCommandTheServerIsRefused) {
  const std::string digest(64, 'a');
  auto with = [&](const std::string& path, const std::string& sha = std::string(64, 'a')) {
    return "{\"format\":1,\"files\":[{\"path\":" + path + ",\"size\":1,\"sha256\":\"" + sha + "\"}]}";
  };
  std::string why;
  EXPECT_TRUE(manifestFromJson(with("\"bilder/a.jpg\""), why));
  // {"bytes": hex} is the form of a name that is not UTF-8; "2e2e2f78" is "../x".
  const auto hex = manifestFromJson(with("{\"bytes\":\"47e42f612e6a7067\"}"), why);
  ASSERT_TRUE(hex);
  EXPECT_EQ(hex->begin()->first, "G\xE4/a.jpg");
  for (const std::string& bad : std::vector<std::string>{"\"../etc/passwd\"", "\"/etc/passwd\"", "\"a//b\"", "\"a/./b\"", "\"a/..\"", "\"\"", "{\"bytes\":\"2e2e2f78\"}",
        "\"x\\r\\nDELE /www/index.php\"", "\"a\\nb.jpg\"", "\"tab\\there\"", "\"bell\\u0007\"", "\"del\\u007f\"",
        "{\"bytes\":\"610d0a62\"}", "{\"bytes\":\"zz\"}", std::string("\"") + kUploadManifestName + "\""}) {
    why.clear();
    EXPECT_FALSE(manifestFromJson(with(bad), why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
  EXPECT_FALSE(manifestFromJson(with("\"a.jpg\"", "xyz"), why));
  EXPECT_FALSE(manifestFromJson(with("\"a.jpg\"", ""), why)) << "an upload record always knows the checksum";
  EXPECT_FALSE(manifestFromJson("not json", why));
  EXPECT_FALSE(manifestFromJson("{\"format\":2,\"files\":[]}", why));
  EXPECT_FALSE(manifestFromJson("{\"format\":1,\"files\":[{\"path\":\"a\",\"size\":-1,\"sha256\":\"" + digest + "\"}]}", why));

  // Nested 200 000 deep or larger than any gallery's list: refused with the reason, not parsed.
  const std::string deep = "{\"format\":1,\"files\":[" + std::string(200000, '[') + std::string(200000, ']') + "]}";
  EXPECT_FALSE(manifestFromJson(deep, why));
  EXPECT_NE(why.find("nested deeper"), std::string::npos) << why;
  const std::string large = "{\"format\":1,\"pad\":\"" + std::string(65u << 20, 'x') + "\",\"files\":[]}";
  EXPECT_FALSE(manifestFromJson(large, why));
  EXPECT_NE(why.find("larger than"), std::string::npos) << why;
}

TEST(Manifest, ANameThatIsNotUtf8KeepsItsBytesThroughTheRecord) {
  Manifest m;
  const std::string name = "Gr\xE4\xDF" "e/00001.jpg";  // Windows-1252, as a folder from another system
  m[name] = {{name, 5, std::string(64, 'b')}, 42};
  std::string why;
  const auto back = manifestFromJson(manifestToJson(m), why);
  ASSERT_TRUE(back) << why;
  ASSERT_EQ(back->count(name), 1u);
  EXPECT_EQ(back->at(name).modified, 42);
  EXPECT_EQ(manifestToJson(m).find("\xEF\xBF\xBD"), std::string::npos) << "no byte is replaced";
}

TEST(UploadPlan, SendsChangesPicturesFirstStartPageLastAndRemovesOnlyItsOwn) {
  RemoteState remote;
  remote.hasManifest = true;
  remote.manifest = files({{"b/1.jpg", 1}, {"b/2.jpg", 2}, {"b/alt.jpg", 3}, {"seite00001.htm", 4}, {"index.php", 5},
                           {"b/ersetzt.jpg", 6}});
  // What uploads from here sent: the server's list alone removes nothing
  // (index.php), and a file replaced on the server since stays too.
  remote.previous = files({{"b/alt.jpg", 3}, {"b/ersetzt.jpg", 7}});
  Manifest local = files({{"b/1.jpg", 1}, {"b/2.jpg", 5}, {"b/neu.jpg", 6}, {"seite00000.htm", 7},
                          {"seite00001.htm", 8}, {"b/seite00002.htm", 9}, {"style.css", 0}});
  const UploadPlan plan = planUpload(local, remote);
  EXPECT_EQ(paths(plan.send), (std::vector<std::string>{"b/2.jpg", "b/neu.jpg", "style.css", "b/seite00002.htm",
                                                         "seite00001.htm", "seite00000.htm"}));
  EXPECT_EQ(plan.remove, std::vector<std::string>{"b/alt.jpg"});
  EXPECT_EQ(plan.bytesToSend, 5u + 6 + 0 + 9 + 8 + 7);
  EXPECT_FALSE(plan.comparedByListing);

  // Same size, other content: still sent.
  local["b/1.jpg"].sha256 = std::string(64, 'f');
  EXPECT_EQ(paths(planUpload(local, remote).send).front(), "b/1.jpg");
}

TEST(UploadPlan, WithoutManifestSizesDecideAndOnlyRecordedFilesAreRemoved) {
  RemoteState remote;
  remote.listing = {{"a.jpg", 1}, {"b.jpg", 99}, {"fremd.jpg", 5}, {"alt.jpg", 3}};
  remote.previous = files({{"alt.jpg", 3}, {"weg.jpg", 4}});
  const UploadPlan plan = planUpload(files({{"a.jpg", 1}, {"b.jpg", 2}, {"c.jpg", 3}}), remote);
  EXPECT_TRUE(plan.comparedByListing);
  EXPECT_EQ(paths(plan.send), (std::vector<std::string>{"b.jpg", "c.jpg"}));
  EXPECT_EQ(plan.remove, std::vector<std::string>{"alt.jpg"}) << "weg.jpg is gone already, fremd.jpg is not ours";
}

TEST(UploadAddress, ReadsTheThreeSchemesAndRefusesWhatItCannotUseSafely) {
  UploadTarget t;
  ASSERT_EQ(parseUploadAddress("sftp://anna@example.org:2222/var/www/Fotos%202024", t), "");
  EXPECT_EQ(t.protocol, UploadProtocol::Sftp);
  EXPECT_EQ(t.user, "anna");
  EXPECT_EQ(t.host, "example.org");
  EXPECT_EQ(t.port, 2222);
  EXPECT_EQ(t.folder, "/var/www/Fotos 2024");
  EXPECT_EQ(uploadAddress(t), "sftp://anna@example.org:2222/var/www/Fotos%202024");

  ASSERT_EQ(parseUploadAddress("sftp://anna@host/~/www/", t), "");
  EXPECT_EQ(t.folder, "www");
  ASSERT_EQ(parseUploadAddress("ftps://web.example.org/htdocs/galerie", t), "");
  EXPECT_EQ(t.protocol, UploadProtocol::Ftps);
  EXPECT_EQ(t.user, "");
  EXPECT_EQ(t.port, 0);
  EXPECT_EQ(t.folder, "htdocs/galerie") << "FTP folders are below the login folder";
  ASSERT_EQ(parseUploadAddress("ftp://[::1]:2121//srv/ftp", t), "");
  EXPECT_EQ(t.host, "::1");
  EXPECT_EQ(t.folder, "/srv/ftp");
  EXPECT_EQ(uploadAddress(t), "ftp://[::1]:2121//srv/ftp");

  for (const char* bad : {"http://host/", "ftp://anna:geheim@host/", "ftp://host:0/", "ftp://host:99999/",
                          "ftp:///folder", "ftp://host/a/../b", "ftp://host/100%/", "sftp://host:22x/",
                          "ftp://host/www%0D%0ADELE%20index.php", "ftp://anna%0A@host/"}) {
    UploadTarget before;
    before.host = "unchanged";
    EXPECT_NE(parseUploadAddress(bad, before), "") << bad;
    EXPECT_EQ(before.host, "unchanged") << bad;
  }
  UploadTarget leak;
  EXPECT_EQ(parseUploadAddress("ftp://anna:geheim@host/", leak).find("geheim"), std::string::npos);
}

}  // namespace

namespace {

TEST(GalleryScan, HashesComeFromTheBuildRecordUnlessTheFileChangedSince) {
  pvtest::ScratchDir dir;
  const std::string g = dir.path() + "g/";
  dir.write("g/bilder/00001.jpg", "picture");
  dir.write("g/seite00000.htm", "page");
  // The record claims a checksum no reading of the file would give: taking
  // it shows that the file was not read again.
  const std::string claimed(64, 'c');
  BuildManifest record{"test", {}};
  record.files["bilder/00001.jpg"] = {{"bilder/00001.jpg", 7, claimed}};
  record.files["seite00000.htm"] = {{"seite00000.htm", 4, ""}};  // a build that died: no checksum
  const std::string secret(64, '5');
  ASSERT_TRUE(writeManifest(g, record, secret));
  Manifest files = scanGallery(g, knownHashes(g, {}, secret)).files;
  ASSERT_EQ(files.size(), 2u) << "the build's record is not part of the gallery";
  EXPECT_EQ(files.at("bilder/00001.jpg").sha256, claimed);
  EXPECT_EQ(files.at("seite00000.htm").sha256, sha256OfText("page"));

  // Changed after the record was written, same size: read again.
  std::filesystem::last_write_time(g + "bilder/00001.jpg",
                                   std::filesystem::last_write_time(g + kManifestName) + std::chrono::seconds(2));
  files = scanGallery(g, knownHashes(g, {}, secret)).files;
  EXPECT_EQ(files.at("bilder/00001.jpg").sha256, sha256OfText("picture"));
}

}  // namespace

namespace {

TEST(JsonCapped, RecordFilesAreRefusedPastTheirCapsBeforeTheyAreRead) {
  pvtest::ScratchDir dir;
  const std::string record = dir.write("record.json", "{\"files\":[" + std::string(2000, ' ') + "]}");
  EXPECT_TRUE(readJsonFileCapped(record).ok());
  const JsonRead large = readJsonFileCapped(record, {1024, 64});
  EXPECT_NE(large.error.find("larger than 1024 bytes"), std::string::npos) << large.error;
  EXPECT_FALSE(readJsonFileCapped("/dev/zero").ok()) << "not a regular file: never read";
  const JsonRead deep = parseJsonCapped("[[[[\"]]]]]]]]\"]]]]", {1024, 4});
  EXPECT_TRUE(deep.ok()) << "brackets inside a string do not count: " << deep.error;
  EXPECT_NE(parseJsonCapped("[[[[[]]]]]", {1024, 4}).error.find("deeper than 4"), std::string::npos);
}

}  // namespace
