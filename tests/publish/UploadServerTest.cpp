// The upload against real servers on 127.0.0.1: what arrives is read back
// from the server's own folder and checked with sha256sum, not with the
// upload's manifest.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "Servers.h"
#include "publish/Upload.h"
#include "util/Text.h"

using namespace pv;
using namespace pvtest;

namespace {

// A small gallery with the awkward names of real albums.
const std::vector<std::pair<std::string, std::string>> kGalleryFiles = {
    {"bilder/00001.jpg", std::string(40000, 'a')},
    {"bilder/Sommer am See/00002.jpg", std::string(30000, 'b')},
    {"bilder/Grüße aus Köln/100% #1.jpg", std::string(20000, 'c')},
    {"style.css", "body { color: black }\n"},
    {"bilder/seite00001.htm", "<html>album</html>"},
    {"seite00000.htm", "<html>start</html>"},
};

// sha256sum's view of every file below folder, the names relative.
std::map<std::string, std::string> checksums(const std::string& folder) {
  std::map<std::string, std::string> sums;
  const std::string out = run("cd '" + folder + "' && find . -type f -print0 | xargs -0 -r sha256sum");
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    start = end == std::string::npos ? out.size() : end + 1;
    if (line.size() > 68) sums[line.substr(68)] = line.substr(0, 64);  // "<64 hex>  ./name"
  }
  return sums;
}

std::map<std::string, std::string> withoutManifest(std::map<std::string, std::string> sums) {
  sums.erase(kUploadManifestName);
  return sums;
}

struct UploadFixture : ::testing::Test {
  ScratchDir local;
  std::string gallery;
  std::atomic<bool> abort{false};
  UploadOptions options;

  void SetUp() override {
    gallery = local.path() + "Urlaub/";
    for (const auto& [name, content] : kGalleryFiles) local.write("Urlaub/" + name, content);
    options.abort = &abort;
    options.recordFolder = local.path() + "data/";
  }
};

struct FtpUpload : UploadFixture {
  FtpServer server;
  UploadTarget target;

  void SetUp() override {
    if (!server.skipReason.empty()) GTEST_SKIP() << server.skipReason;
    UploadFixture::SetUp();
    target.protocol = UploadProtocol::Ftps;
    target.host = "127.0.0.1";
    target.port = server.port;
    target.folder = "www/galerie";
    target.user = kTestAccount;
    target.password = server.password;
    target.caFile = server.caFile();
    target.connectTimeoutSeconds = 5;
    target.stallTimeoutSeconds = 5;
  }
  std::string remote() const { return server.root + "www/galerie/"; }
};

TEST_F(FtpUpload, FirstUploadEqualsTheGalleryThenOnlyChangesGoAndForeignFilesStay) {
  // Files of someone else, in and beside the gallery folder.
  makeDirectories(remote());
  writeWholeFile(remote() + "eigene.txt", "mine");
  writeWholeFile(server.root + "www/index.html", "homepage");
  run("chown -R " + std::string(kTestAccount) + " '" + server.root + "www'");

  std::vector<std::string> order;
  options.progress = [&](const UploadProgress& p) {
    if (order.empty() || order.back() != p.file) order.push_back(p.file);
  };
  UploadResult first = uploadGallery(gallery, target, options);
  ASSERT_TRUE(first.ok()) << first.message << "\n" << server.log();
  EXPECT_EQ(first.sent, int(kGalleryFiles.size()));
  EXPECT_TRUE(first.remoteManifestMissing);
  auto expected = checksums(gallery);
  expected["eigene.txt"] = sha256OfText("mine");
  EXPECT_EQ(withoutManifest(checksums(remote())), expected);
  // Pictures and styles before pages, the start page last.
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), "seite00000.htm");
  EXPECT_EQ(order[order.size() - 2], "bilder/seite00001.htm");

  // One changed picture, one picture gone: only that goes, and the gone one
  // is removed with its folder; the foreign files stay.
  writeWholeFile(gallery + "bilder/00001.jpg", std::string(40001, 'z'));
  std::filesystem::remove_all(gallery + "bilder/Sommer am See");
  options.progress = nullptr;
  UploadResult second = uploadGallery(gallery, target, options);
  ASSERT_TRUE(second.ok()) << second.message;
  EXPECT_FALSE(second.remoteManifestMissing);
  ASSERT_EQ(second.plan.send.size(), 1u);
  EXPECT_EQ(second.plan.send[0].path, "bilder/00001.jpg");
  EXPECT_EQ(second.plan.remove, std::vector<std::string>{"bilder/Sommer am See/00002.jpg"});
  expected = checksums(gallery);
  expected["eigene.txt"] = sha256OfText("mine");
  EXPECT_EQ(withoutManifest(checksums(remote())), expected);
  EXPECT_FALSE(std::filesystem::exists(remote() + "bilder/Sommer am See"));
  EXPECT_EQ(checksums(server.root + "www")["index.html"], sha256OfText("homepage"));

  // Nothing changed: nothing sent, and the record says where it went.
  UploadResult third = uploadGallery(gallery, target, options);
  ASSERT_TRUE(third.ok()) << third.message;
  EXPECT_EQ(third.sent + third.removed, 0);
  const auto record = readUploadRecord(options.recordFolder, gallery);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->complete);
  EXPECT_EQ(record->address, format("ftps://%s@127.0.0.1:%d/www/galerie", kTestAccount, server.port));
  EXPECT_EQ(record->files, int(kGalleryFiles.size()) - 1);
}

// An index.html on the server that no upload of ours put there may be
// somebody's home page: the upload sends nothing unless told to replace it,
// whether the server has our list of uploaded files or not.
TEST_F(FtpUpload, AnIndexHtmlOfSomebodyElsesIsReplacedOnlyWhenAsked) {
  makeDirectories(remote());
  writeWholeFile(remote() + "index.html", "homepage");
  run("chown -R " + std::string(kTestAccount) + " '" + server.root + "www'");
  const std::map<std::string, std::string> homepageOnly = {{"index.html", sha256OfText("homepage")}};
  local.write("Urlaub/index.html", "<html>start</html>");

  UploadResult refused = uploadGallery(gallery, target, options);
  EXPECT_EQ(refused.failure, UploadFailure::ForeignIndex) << refused.message;
  EXPECT_NE(refused.message.find("index.html"), std::string::npos);
  EXPECT_EQ(refused.sent, 0);
  EXPECT_EQ(withoutManifest(checksums(remote())), homepageOnly);
  options.dryRun = true;
  UploadResult planned = uploadGallery(gallery, target, options);
  options.dryRun = false;
  EXPECT_TRUE(planned.ok()) << planned.message;
  ASSERT_EQ(planned.warnings.size(), 1u);
  EXPECT_NE(planned.warnings[0].find("index.html"), std::string::npos);

  // Without a start page copy the gallery goes up beside it; then the
  // server holds our list, which does not name that index.html.
  std::filesystem::remove(gallery + "index.html");
  ASSERT_TRUE(uploadGallery(gallery, target, options).ok());
  EXPECT_EQ(checksums(remote())["index.html"], sha256OfText("homepage"));
  local.write("Urlaub/index.html", "<html>start</html>");
  EXPECT_EQ(uploadGallery(gallery, target, options).failure, UploadFailure::ForeignIndex);
  EXPECT_EQ(checksums(remote())["index.html"], sha256OfText("homepage"));

  options.replaceForeignIndex = true;
  ASSERT_TRUE(uploadGallery(gallery, target, options).ok());
  EXPECT_EQ(withoutManifest(checksums(remote())), checksums(gallery));
  // Ours from now on: a changed one goes without asking.
  options.replaceForeignIndex = false;
  local.write("Urlaub/index.html", "<html>neu</html>");
  ASSERT_TRUE(uploadGallery(gallery, target, options).ok());
  EXPECT_EQ(checksums(remote())["index.html"], sha256OfText("<html>neu</html>"));
}

TEST_F(FtpUpload, WithoutManifestComparesBySizeAndRemovesOnlyWhatItSentBefore) {
  target.protocol = UploadProtocol::Ftp;
  ASSERT_TRUE(uploadGallery(gallery, target, options).ok());
  std::filesystem::remove(remote() + kUploadManifestName);
  writeWholeFile(remote() + "fremd.jpg", "not ours");
  writeWholeFile(gallery + "style.css", "body { color: white }\n");  // same size, other content
  writeWholeFile(gallery + "seite00000.htm", "<html>start, longer</html>");
  std::filesystem::remove(gallery + "bilder/00001.jpg");

  UploadResult r = uploadGallery(gallery, target, options);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_TRUE(r.remoteManifestMissing);
  ASSERT_EQ(r.plan.send.size(), 1u);
  EXPECT_EQ(r.plan.send[0].path, "seite00000.htm");
  EXPECT_EQ(r.plan.remove, std::vector<std::string>{"bilder/00001.jpg"});
  EXPECT_TRUE(fileExists(remote() + "fremd.jpg"));
  EXPECT_FALSE(fileExists(remote() + "bilder/00001.jpg"));
}

TEST_F(FtpUpload, ServerStoppedHalfWayThenARetryAndASecondRunLoseNothing) {
  // Enough files that the server goes away in the middle.
  for (int i = 0; i < 30; ++i) local.write(format("Urlaub/mehr/%05d.jpg", i), std::string(5000 + i, 'x'));
  target.retries = 1;
  target.retryDelayMs = 100;
  options.progress = [&](const UploadProgress& p) {
    if (p.filesDone == 10) server.stop();
  };
  UploadResult broken = uploadGallery(gallery, target, options);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.failure, UploadFailure::Transfer) << broken.message;
  EXPECT_GE(broken.sent, 10);

  // The server comes back while the upload waits to try again.
  ASSERT_TRUE(server.start());
  int restartsLeft = 1;
  std::thread restarter;
  target.retries = 5;
  target.retryDelayMs = 200;
  options.progress = [&](const UploadProgress& p) {
    if (p.filesDone == 5 && !p.retrying && restartsLeft-- > 0) {
      server.stop();
      restarter = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        server.start();
      });
    }
  };
  UploadResult resumed = uploadGallery(gallery, target, options);
  if (restarter.joinable()) restarter.join();
  ASSERT_TRUE(resumed.ok()) << resumed.message;
  // What the broken run had sent was not sent again. The file in flight when
  // the server stopped may have arrived whole without the broken run
  // counting it; then it is not sent again either.
  const int left = int(kGalleryFiles.size()) + 30 - broken.sent;
  EXPECT_LE(resumed.sent, left);
  EXPECT_GE(resumed.sent, left - 1);
  EXPECT_EQ(withoutManifest(checksums(remote())), checksums(gallery));
}

TEST_F(FtpUpload, WrongPasswordUnreachablePortAndUntrustedCertificateSayWhatIsWrong) {
  UploadTarget wrong = target;
  wrong.password = "falsch";
  const auto start = std::chrono::steady_clock::now();
  UploadResult login = uploadGallery(gallery, wrong, options);
  EXPECT_EQ(login.failure, UploadFailure::Login) << login.message;
  EXPECT_NE(login.message.find(kTestAccount), std::string::npos) << login.message;
  EXPECT_EQ(login.message.find("falsch"), std::string::npos) << "the password must not show";

  UploadTarget closed = target;
  closed.port = freePort();
  UploadResult connect = uploadGallery(gallery, closed, options);
  EXPECT_EQ(connect.failure, UploadFailure::Connect) << connect.message;
  EXPECT_NE(connect.message.find(std::to_string(closed.port)), std::string::npos) << connect.message;

  UploadTarget untrusted = target;
  untrusted.caFile.clear();  // the system's authorities do not know the test's certificate
  UploadResult tls = uploadGallery(gallery, untrusted, options);
  EXPECT_EQ(tls.failure, UploadFailure::Certificate) << tls.message;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(checksums(server.root).empty()) << "nothing may arrive";
}

TEST_F(FtpUpload, CancelStopsAndTheNextRunContinues) {
  options.progress = [&](const UploadProgress& p) {
    if (p.filesDone == 2) abort = true;
  };
  UploadResult cancelled = uploadGallery(gallery, target, options);
  EXPECT_EQ(cancelled.failure, UploadFailure::Cancelled);
  EXPECT_EQ(cancelled.sent, 2);
  abort = false;
  options.progress = nullptr;
  UploadResult rest = uploadGallery(gallery, target, options);
  ASSERT_TRUE(rest.ok()) << rest.message;
  EXPECT_EQ(rest.sent, int(kGalleryFiles.size()) - 2);
  EXPECT_EQ(withoutManifest(checksums(remote())), checksums(gallery));
}

struct SftpUpload : UploadFixture {
  SftpServer server;
  UploadTarget target;

  void SetUp() override {
    if (!server.skipReason.empty()) GTEST_SKIP() << server.skipReason;
    UploadFixture::SetUp();
    target.protocol = UploadProtocol::Sftp;
    target.host = "127.0.0.1";
    target.port = server.port;
    target.folder = server.home + "www";
    target.user = kTestAccount;
    target.knownHosts = server.knownHosts;
    target.connectTimeoutSeconds = 5;
    target.stallTimeoutSeconds = 5;
  }
};

TEST_F(SftpUpload, KeyOrPasswordLogInAndReplacedFilesArrive) {
  target.keyFile = server.userKey;
  UploadResult first = uploadGallery(gallery, target, options);
  ASSERT_TRUE(first.ok()) << first.message << "\n" << server.log();
  EXPECT_EQ(withoutManifest(checksums(server.home + "www")), checksums(gallery));

  // The server's rename does not replace; the upload still must.
  writeWholeFile(gallery + "seite00000.htm", "<html>neu</html>");
  target.keyFile.clear();
  target.password = server.password;
  UploadResult second = uploadGallery(gallery, target, options);
  ASSERT_TRUE(second.ok()) << second.message << "\n" << server.log();
  EXPECT_EQ(second.sent, 1);
  EXPECT_EQ(withoutManifest(checksums(server.home + "www")), checksums(gallery));

  target.password = "falsch";
  EXPECT_EQ(uploadGallery(gallery, target, options).failure, UploadFailure::Login);
}

TEST_F(SftpUpload, UnknownHostKeyIsRefusedWithItsFingerprintUntilTrusted) {
  target.keyFile = server.userKey;
  target.knownHosts = server.dir.path() + "empty_known_hosts";
  UploadResult refused = uploadGallery(gallery, target, options);
  EXPECT_EQ(refused.failure, UploadFailure::HostKeyUnknown) << refused.message;
  EXPECT_EQ(refused.hostKeyFingerprint, server.fingerprint());
  EXPECT_NE(refused.message.find(server.fingerprint()), std::string::npos) << refused.message;
  EXPECT_FALSE(std::filesystem::exists(server.home + "www"));

  // Trusting another key changes nothing; trusting this one adds it.
  target.trustHostKey = "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  EXPECT_EQ(uploadGallery(gallery, target, options).failure, UploadFailure::HostKeyUnknown);
  target.trustHostKey = refused.hostKeyFingerprint;
  UploadResult trusted = uploadGallery(gallery, target, options);
  ASSERT_TRUE(trusted.ok()) << trusted.message;
  target.trustHostKey.clear();
  EXPECT_TRUE(uploadGallery(gallery, target, options).ok()) << "the key was added to known_hosts";

  // A known host that shows another key is refused as well.
  writeWholeFile(target.knownHosts, "[127.0.0.1]:" + std::to_string(server.port) +
                                        " ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOMqqnkVzrm0SdG6UOoqKLsabgH5C9okWi0dh2l9GKJl\n");
  EXPECT_EQ(uploadGallery(gallery, target, options).failure, UploadFailure::HostKeyChanged);
}

}  // namespace

namespace {

// The records as the previous version wrote a name that is not UTF-8: with
// U+FFFD in place of the bytes, in the server's list and in the local record.
void writeAsPreviousVersion(const std::string& file, const std::string& replaced) {
  std::string text;
  ASSERT_TRUE(readWholeFile(file, text)) << file;
  nlohmann::json j = nlohmann::json::parse(text);
  nlohmann::json& files = j.contains("manifest") ? j["manifest"]["files"] : j["files"];
  for (nlohmann::json& f : files)
    if (f["path"].is_object()) f["path"] = replaced;
  ASSERT_TRUE(writeWholeFile(file, j.dump(1)));
}

std::string onlyFileIn(const std::string& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder)) return e.path().string();
  return {};
}

TEST_F(FtpUpload, AnAlbumWhoseNameIsNotUtf8IsSentOnceAndRecordsOfThePreviousVersionStillRead) {
  target.protocol = UploadProtocol::Ftp;
  const std::string album = "bilder/Gr\xE4\xDF" "e/";  // Windows-1252, a folder from another system
  local.write("Urlaub/" + album + "00003.jpg", std::string(25000, 'd'));
  UploadResult first = uploadGallery(gallery, target, options);
  ASSERT_TRUE(first.ok()) << first.message;
  EXPECT_EQ(first.sent, int(kGalleryFiles.size()) + 1);
  EXPECT_EQ(checksums(remote())[album + "00003.jpg"], sha256OfText(std::string(25000, 'd')))
      << "the name keeps its bytes on the server";
  UploadResult second = uploadGallery(gallery, target, options);
  ASSERT_TRUE(second.ok()) << second.message;
  EXPECT_EQ(second.sent + second.removed, 0) << "sent again: " << (second.sent ? second.plan.send[0].path : "");

  // Records of the previous version: read; the photo goes once more under
  // its own name, the entry under the replaced name names nothing on the
  // server and goes from the records; after that nothing is sent.
  const std::string replaced = "bilder/Gr\uFFFD\uFFFDe/00003.jpg";
  writeAsPreviousVersion(remote() + kUploadManifestName, replaced);
  writeAsPreviousVersion(onlyFileIn(options.recordFolder + "uploads"), replaced);
  UploadResult third = uploadGallery(gallery, target, options);
  ASSERT_TRUE(third.ok()) << third.message;
  EXPECT_TRUE(third.warnings.empty());
  EXPECT_FALSE(third.remoteManifestMissing);
  EXPECT_EQ(third.sent, 1);
  EXPECT_EQ(third.removed, 1) << "a file in a folder the server does not have is gone";
  UploadResult fourth = uploadGallery(gallery, target, options);
  ASSERT_TRUE(fourth.ok()) << fourth.message;
  EXPECT_EQ(fourth.sent + fourth.removed, 0);
  EXPECT_EQ(withoutManifest(checksums(remote())), checksums(gallery));
}

}  // namespace

namespace {

TEST_F(FtpUpload, LinksInTheGalleryAreNeitherFollowedNorSentButNamed) {
  target.protocol = UploadProtocol::Ftp;
  // A folder beside the gallery with a private key, linked into it; a file
  // link to the key; a link back up that would loop.
  local.write("privat/.ssh/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\n");
  std::filesystem::create_directory_symlink(local.path() + "privat", gallery + "bilder/privat");
  std::filesystem::create_symlink(local.path() + "privat/.ssh/id_ed25519", gallery + "bilder/schluessel.jpg");
  std::filesystem::create_directory_symlink("..", gallery + "bilder/schleife");
  UploadResult r = uploadGallery(gallery, target, options);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.sent, int(kGalleryFiles.size()));
  std::set<std::string> skipped;
  for (const SkippedFile& f : r.skipped) skipped.insert(f.path);
  EXPECT_EQ(skipped, (std::set<std::string>{"bilder/privat", "bilder/schluessel.jpg", "bilder/schleife"}));
  EXPECT_EQ(withoutManifest(checksums(remote())), checksums(gallery)) << "find does not follow the links either";
  EXPECT_EQ(run("grep -rl 'PRIVATE KEY' '" + server.root + "'"), "");
}

TEST_F(FtpUpload, TheServersListRemovesNothingThisComputerDidNotSendAndCannotCarryACommand) {
  target.protocol = UploadProtocol::Ftp;
  ASSERT_TRUE(uploadGallery(gallery, target, options).ok());
  // The site's own files, in the gallery folder and in another folder.
  writeWholeFile(remote() + "index.php", "<?php site();");
  makeDirectories(server.root + "www/anderes");
  writeWholeFile(server.root + "www/anderes/keep.txt", "keep");
  run("chown -R " + std::string(kTestAccount) + " '" + server.root + "www'");
  const std::string listPath = remote() + kUploadManifestName;
  std::string text;
  ASSERT_TRUE(readWholeFile(listPath, text));
  const nlohmann::json uploaded = nlohmann::json::parse(text);
  auto withEntry = [&](const std::string& path, const std::string& content) {
    nlohmann::json j = uploaded;
    j["files"].push_back({{"path", path}, {"size", content.size()}, {"sha256", sha256OfText(content)}});
    writeWholeFile(listPath, j.dump());
  };

  // The server's list claims index.php as uploaded: it stays, since no
  // upload from here sent it.
  withEntry("index.php", "<?php site();");
  UploadResult claimed = uploadGallery(gallery, target, options);
  ASSERT_TRUE(claimed.ok()) << claimed.message;
  EXPECT_TRUE(claimed.plan.remove.empty());
  EXPECT_TRUE(fileExists(remote() + "index.php"));

  // A line break in a path would send a command of its own.
  std::filesystem::remove(gallery + "bilder/00001.jpg");
  withEntry("x\r\nDELE /www/anderes/keep.txt", "");
  UploadResult injected = uploadGallery(gallery, target, options);
  ASSERT_TRUE(injected.ok()) << injected.message;
  ASSERT_EQ(injected.warnings.size(), 1u);
  EXPECT_NE(injected.warnings[0].find("control character"), std::string::npos) << injected.warnings[0];
  EXPECT_TRUE(injected.remoteManifestMissing);
  EXPECT_EQ(injected.plan.remove, std::vector<std::string>{"bilder/00001.jpg"}) << "the local record still says what is ours";
  EXPECT_FALSE(fileExists(remote() + "bilder/00001.jpg"));
  EXPECT_EQ(checksums(server.root + "www")["anderes/keep.txt"], sha256OfText("keep"));
  EXPECT_TRUE(fileExists(remote() + "index.php"));

  // Without the local record (another computer, a new data folder) nothing
  // on the server is removed.
  std::filesystem::remove_all(options.recordFolder);
  std::filesystem::remove_all(gallery + "bilder/Sommer am See");
  UploadResult stranger = uploadGallery(gallery, target, options);
  ASSERT_TRUE(stranger.ok()) << stranger.message;
  EXPECT_EQ(stranger.removed, 0);
  EXPECT_TRUE(fileExists(remote() + "bilder/Sommer am See/00002.jpg"));
}

TEST_F(FtpUpload, AnAlbumFolderRemovedOnTheServerByHandIsGoneNotForbidden) {
  target.protocol = UploadProtocol::Ftp;
  local.write("Urlaub/bilder/Herbst/Wald/00004.jpg", std::string(1000, 'w'));
  ASSERT_TRUE(uploadGallery(gallery, target, options).ok());
  std::filesystem::remove_all(remote() + "bilder/Herbst");
  std::filesystem::remove_all(remote() + "bilder/Sommer am See");
  std::filesystem::remove_all(gallery + "bilder/Herbst");
  std::filesystem::remove_all(gallery + "bilder/Sommer am See");
  UploadResult r = uploadGallery(gallery, target, options);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.removed, 2);
  UploadResult again = uploadGallery(gallery, target, options);
  ASSERT_TRUE(again.ok()) << again.message;
  EXPECT_EQ(again.sent + again.removed, 0);
  EXPECT_EQ(withoutManifest(checksums(remote())), checksums(gallery));
}

}  // namespace
