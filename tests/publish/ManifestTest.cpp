// The manifest and the plan made from it, and the upload addresses, without
// a server.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "publish/Upload.h"

using namespace pv;

namespace {

Manifest files(std::initializer_list<std::pair<const char*, int>> list) {
  Manifest m;
  for (const auto& [path, size] : list) m[path] = {path, std::uint64_t(size), std::string(64, char('0' + size % 10))};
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
  Manifest m;
  ASSERT_TRUE(scanGallery(dir.path() + "g", m));
  ASSERT_EQ(m.size(), 2u) << "the manifest itself is never part of the gallery";
  const std::string sum = pvtest::run("sha256sum '" + dir.path() + "g/a b/Grüße.jpg'").substr(0, 64);
  EXPECT_EQ(m.at("a b/Grüße.jpg").sha256, sum);
  EXPECT_EQ(m.at("a b/Grüße.jpg").size, 70000u);

  const auto back = manifestFromJson(manifestToJson(m));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ(back->at("a b/Grüße.jpg").sha256, sum);
  EXPECT_FALSE(scanGallery(dir.path() + "missing", m));
}

TEST(Manifest, ARemoteManifestThatCouldReachOutsideTheGalleryIsRefused) {
  const std::string digest(64, 'a');
  auto with = [&](const std::string& path, const std::string& sha = std::string(64, 'a')) {
    return "{\"format\":1,\"files\":[{\"path\":\"" + path + "\",\"size\":1,\"sha256\":\"" + sha + "\"}]}";
  };
  EXPECT_TRUE(manifestFromJson(with("bilder/a.jpg")));
  for (const char* bad : {"../etc/passwd", "/etc/passwd", "a//b", "a/./b", "a/..", "", kUploadManifestName})
    EXPECT_FALSE(manifestFromJson(with(bad))) << bad;
  EXPECT_FALSE(manifestFromJson(with("a.jpg", "xyz")));
  EXPECT_FALSE(manifestFromJson("not json"));
  EXPECT_FALSE(manifestFromJson("{\"format\":2,\"files\":[]}"));
  EXPECT_FALSE(manifestFromJson("{\"format\":1,\"files\":[{\"path\":\"a\",\"size\":-1,\"sha256\":\"" + digest + "\"}]}"));
}

TEST(UploadPlan, SendsChangesPicturesFirstStartPageLastAndRemovesOnlyItsOwn) {
  RemoteState remote;
  remote.hasManifest = true;
  remote.manifest = files({{"b/1.jpg", 1}, {"b/2.jpg", 2}, {"b/alt.jpg", 3}, {"seite00001.htm", 4}});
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
                          "ftp:///folder", "ftp://host/a/../b", "ftp://host/100%/", "sftp://host:22x/"}) {
    UploadTarget before;
    before.host = "unchanged";
    EXPECT_NE(parseUploadAddress(bad, before), "") << bad;
    EXPECT_EQ(before.host, "unchanged") << bad;
  }
  UploadTarget leak;
  EXPECT_EQ(parseUploadAddress("ftp://anna:geheim@host/", leak).find("geheim"), std::string::npos);
}

}  // namespace
