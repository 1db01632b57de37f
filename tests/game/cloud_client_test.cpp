// The cloud-save client against the scripted bridge: its operations and polls, the listing and
// the remembered id, the bundle, and the restore of a received archive (refused whole when a
// member is not what it claims to be).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <map>

#include "game/cloud_bundle.h"
#include "game/cloud_client.h"
#include "platform/scripted_platform.h"
#include "run_fixture.h"
#include "util/file_io.h"
#include "util/fmt.h"
#include "util/poll_timer.h"
#include "version.h"

#include <zip.h>

namespace yc::test {
namespace {

// The timeout test compares this text whole. Its 20 seconds are the 80 polls of 0.25 s that the
// client allows an operation.
const std::string TIMEOUT_MSG =
    "云端操作超时（20 秒无响应）：检查网络，并确认已在 TapTap 开发者中心开启「云存档服务」；开启后可点「重试连接」。";

// A client on a scripted phone over a run and a profile in the scratch folder.
class Cloud : public RunWorld {
 protected:
  // The order matters. The base set-up comes first because the lines after it use `game`.
  // `android` is set before the client is built, because the constructor already decides whether
  // to call the bridge's `csinit`. The run gets only a raw pointer to the profile, which the
  // fixture goes on owning.
  void SetUp() override {
    RunWorld::SetUp();
    phone.android = true;
    profile = std::make_unique<Profile>(shipped());
    game->ports().profile = profile.get();
    client = std::make_unique<CloudClient>(phone, *game, *profile);
  }
  // The client goes first, as it was built on the phone, the run and the profile. The raw pointer
  // in the ports is cleared before the base tears down, so the run is not left pointing at a
  // profile that is about to be freed with the fixture.
  void TearDown() override {
    client.reset();
    game->ports().profile = nullptr;
    RunWorld::TearDown();
  }
  // Scripts what the next polls read. An answer is phase, code and message split by bars:
  // "err|404|存档不存在" becomes phase err, code 404 and that message.
  void state(std::vector<QString> answers) { phone.java.answer("csstate", std::move(answers)); }
  // `n` polls of 0.25 s.
  void polls(int n) {
    // One tick per poll, because a tick counts as one poll however long its frame is. A single
    // tick of n × 0.25 s would not do the same.
    for (int i = 0; i < n; ++i) client->tick(CloudClient::POLL_SEC);
  }
  // Writes the file of the remembered id directly, as if an earlier session had left it, replacing
  // an id already there. A failed ASSERT leaves only this helper, not the test that called it.
  void remember(const char* uuid) {
    QFile f(file(CloudClient::CLOUD_META));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("{\"uuid\":\"") + uuid + "\",\"name\":\"quorvane_main\"}");
  }
  // Every file of the data folder by name, with its bytes.
  std::map<QString, QByteArray> folder() const {
    // Keys are paths relative to the data folder, with hidden files and subfolders included, so a
    // stray file anywhere below it shows up when two snapshots are compared. Folders themselves
    // are not listed, so an empty one makes no difference.
    std::map<QString, QByteArray> out;
    QDirIterator it(_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString p = it.next();
      out[QDir(_dir.path()).relativeFilePath(p)] = slurp(p);
    }
    return out;
  }

  // Members are destroyed in reverse order, so the phone and the profile outlive the client that
  // refers to them even without the reset in TearDown.
  ScriptedPlatform phone;
  std::unique_ptr<Profile> profile;
  std::unique_ptr<CloudClient> client;
};

// The entry names of an archive in their stored order.
std::vector<std::string> zip_names(const QByteArray& archive) {
  // Order is the point here: the unpacked members are looked up by name and cannot show it. An
  // archive that does not open gives an empty list, which then fails the caller's comparison.
  std::vector<std::string> out;
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer. The bytes stay with `archive`, which must outlive
  // the handle.
  zip_source_t* src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &err);
  zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  zip_error_fini(&err);
  if (!za) {
    // libzip takes over the source only when the open succeeds. After a failed open it still
    // belongs to the caller and has to be freed here.
    if (src) zip_source_free(src);
    return out;
  }
  // Each name is copied into a string while the archive is open, since the pointer libzip returns
  // does not outlive the handle.
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) out.emplace_back(zip_get_name(za, zip_uint64_t(i), 0));
  // Closing also releases the source, so it must not be freed again on this path.
  zip_close(za);
  return out;
}

}  // namespace

// `desk` keeps the platform's default instead of setting `android`. Each operation must return
// false, leave the status idle rather than err, and make no bridge call, the constructor included.
TEST_F(Cloud, OffThePhoneNothingIsConnected) {
  ScriptedPlatform desk;
  CloudClient off(desk, *game, *profile);
  EXPECT_FALSE(off.available());
  EXPECT_EQ(off.account(), "未接入");
  EXPECT_EQ(off.diag(), "未接入（非 Android 或桥接不可用）");
  EXPECT_FALSE(off.upload("s"));
  EXPECT_FALSE(off.refresh());
  EXPECT_FALSE(off.download("u", "f"));
  EXPECT_FALSE(off.login());
  EXPECT_FALSE(off.retry());
  EXPECT_FALSE(off.remove("u"));
  EXPECT_EQ(off.status().phase, "idle");
  EXPECT_EQ(off.status().msg, "尚未使用云存档");
  EXPECT_FALSE(off.timer().running()) << "nothing ever polls";
  EXPECT_TRUE(desk.java.calls.empty());

  // This call was made in SetUp, when the fixture built its own client on the phone.
  EXPECT_EQ(phone.java.count("csinit"), 1) << "a phone's client prepares cloud save at once";
  EXPECT_TRUE(client->available());
}

TEST_F(Cloud, TheAccountLine) {
  struct Case {
    const char* answer;
    const char* line;
  };
  // Being logged in takes both a leading 1 and the bar. "1|" has an empty name and falls back to
  // 玩家, "1" without the bar counts as logged out, and with "0|沈孤鸿" the name is ignored.
  const Case cases[] = {{"1|沈孤鸿", "已登录 TapTap：沈孤鸿"},
                        {"1|", "已登录 TapTap：玩家"},
                        {"1", "未登录 TapTap（云存档需要登录后才可用）"},
                        {"0|沈孤鸿", "未登录 TapTap（云存档需要登录后才可用）"},
                        {"", "未登录 TapTap（云存档需要登录后才可用）"}};
  for (const Case& c : cases) {
    phone.java.answer("lgstate", {QString::fromUtf8(c.answer)});
    EXPECT_EQ(client->account(), c.line) << c.answer;
  }
}

TEST_F(Cloud, OperationsStartBusyAndASecondOneIsRefused) {
  struct Case {
    std::function<bool(CloudClient&)> start;
    const char* op;
    const char* msg;
    const char* call;
  };
  // Each row pairs an operation with its name, its busy message and the bridge method it must call
  // exactly once. Upload is not among them because it needs a save on disk first; its own test
  // covers it.
  const Case cases[] = {
      {[](CloudClient& c) { return c.refresh(); }, "list", "正在读取云端存档……", "csliststart"},
      {[](CloudClient& c) { return c.download("u1", "f1"); }, "download", "正在下载云端存档……", "csdownload"},
      {[](CloudClient& c) { return c.login(); }, "login", "正在登录 TapTap……", "lglogin"},
      {[](CloudClient& c) { return c.retry(); }, "retry", "正在重新连接云存档……", "csretry"},
      {[](CloudClient& c) { return c.remove("u1"); }, "delete", "正在删除云端存档……", "csdelete"},
  };
  for (const Case& c : cases) {
    // A new client for each row, since nothing polls here and the previous one would still be
    // busy. All of them share one phone, so the bridge is checked by method name: the
    // constructor's own call lands in the same list.
    CloudClient fresh(phone, *game, *profile);
    ASSERT_TRUE(c.start(fresh)) << c.op;
    EXPECT_EQ(fresh.status().phase, "busy");
    EXPECT_EQ(fresh.status().msg, c.msg);
    EXPECT_EQ(fresh.op(), c.op);
    EXPECT_TRUE(fresh.timer().running()) << "polling runs while an operation does";
    EXPECT_EQ(phone.java.count(c.call), 1) << c.op;
    // Taken after the operation has started, so any growth from here on could only come from the
    // three refused calls.
    const int calls = int(phone.java.calls.size());
    EXPECT_FALSE(fresh.refresh());
    EXPECT_FALSE(fresh.login());
    EXPECT_FALSE(fresh.upload("x"));
    EXPECT_EQ(int(phone.java.calls.size()), calls) << "a refusal reaches no bridge";
    EXPECT_EQ(fresh.op(), c.op) << "and changes nothing";
    EXPECT_EQ(fresh.status().msg, c.msg);
    // Without this, calls recorded in one row would still be counted in the next.
    phone.java.calls.clear();
  }
  // An empty id is turned down before anything starts, and the status stays idle instead of
  // turning to an error.
  EXPECT_FALSE(client->download("", "f1"));
  EXPECT_FALSE(client->remove(""));
  EXPECT_EQ(client->status().phase, "idle");
}

TEST_F(Cloud, AListingSkipsShortLinesAndTheLaterSlotIsRemembered) {
  ASSERT_TRUE(client->refresh());
  // Two answers for two polls: the first leaves the operation busy, and the second ends it and has
  // the list read.
  state({QStringLiteral("busy|0|正在读取"), QStringLiteral("ok|0|读取完成")});
  // Fields are split by tabs and a row needs at least seven. The blank row and the six fields of
  // u2 are dropped, while u3 has eight and its extra one is ignored. That leaves u1 and u3.
  phone.java.answer("cslist", {QStringLiteral("u1\tf1\tquorvane_main\t第 1 日\t60\t1024\t1700000000\n"
                                              "   \n"
                                              "u2\tf2\tother\tsix fields\t1\t2\n"
                                              "u3\tf3\tquorvane_main\t第 9 日\t7\tabc\t1700000000000\textra")});
  polls(1);
  EXPECT_TRUE(client->busy());
  polls(1);
  EXPECT_FALSE(client->timer().running());
  ASSERT_EQ(client->entries().size(), 2u);
  EXPECT_EQ(client->entries()[0].uuid, "u1");
  EXPECT_EQ(client->entries()[1].uuid, "u3");
  EXPECT_EQ(client->entries()[1].size, 0) << "a field that is no number reads as 0";
  EXPECT_EQ(client->entries()[1].mtime, 1700000000000LL);
  // No id was remembered before, so the listing supplies one. Both rows carry the slot's name, and
  // u3 has the larger time, 1700000000000 against 1700000000.
  EXPECT_EQ(CloudClient::_saved_uuid(), "u3") << "the later of two saves of the slot";
  EXPECT_EQ(client->status().msg, "读取完成");

  // The remembered id goes once no entry carries it.
  remember("gone");
  ASSERT_TRUE(client->refresh());
  state({QStringLiteral("ok|0|读取完成")});
  polls(1);
  // The stale id is dropped and no other takes its place in the same listing, although u1 and u3
  // both carry the slot's name. The next upload therefore creates a new cloud save.
  EXPECT_EQ(CloudClient::_saved_uuid(), "");
  EXPECT_FALSE(QFile::exists(file(CloudClient::CLOUD_META)));
  EXPECT_EQ(client->status().phase, "ok");
  EXPECT_EQ(client->status().msg, "云端已无本机记录的存档，下次「上传进度」会重新创建。");

  // After a deletion the list stays as last listed.
  ASSERT_TRUE(client->remove("u1"));
  state({QStringLiteral("ok|0|已删除")});
  polls(1);
  EXPECT_EQ(client->entries().size(), 2u);
  // Both reads come from the two refreshes above; the deletion itself triggers none.
  EXPECT_EQ(phone.java.count("cslist"), 2);
}

TEST_F(Cloud, AnUploadSendsTheBundleAndRemembersTheNewId) {
  // With no save on disk the upload fails with an error status of its own, unlike a refusal while
  // busy, which leaves the status alone. Nothing reaches the bridge.
  EXPECT_FALSE(client->upload("第 1 日"));
  EXPECT_EQ(client->status().phase, "err");
  EXPECT_EQ(client->status().msg, "本机还没有存档，先在设置里存一次档再上传");
  EXPECT_EQ(phone.java.count("csupload"), 0);

  game->new_game("沈孤鸿", "剑客");
  // The bundle is made from files on disk, so the profile has to be written out before the upload
  // starts.
  ASSERT_TRUE(profile->save_profile());
  ASSERT_TRUE(client->upload("第 1 日 · 初窥门径 · 1 级"));
  const std::vector<BridgeCall> up = phone.java.calls_of("csupload");
  ASSERT_EQ(up.size(), 1u);
  ASSERT_EQ(up[0].args.size(), 7);
  EXPECT_EQ(up[0].args[0], QString()) << "no remembered id: a new cloud save";
  EXPECT_EQ(up[0].args[1], QStringLiteral("quorvane_main"));
  EXPECT_EQ(up[0].args[2], QStringLiteral("第 1 日 · 初窥门径 · 1 级"));
  // Parsing with exceptions off turns bad text into a value that is no object, so the next line
  // fails the test cleanly instead of throwing.
  const Json extra = Json::parse(up[0].args[3].toStdString(), nullptr, false);
  ASSERT_TRUE(extra.is_object());
  EXPECT_EQ(extra.size(), 3u);
  EXPECT_EQ(util::get_str(extra, "game"), "砚川行记");
  EXPECT_EQ(util::get_str(extra, "version"), VERSION);
  EXPECT_EQ(util::get_str(extra, "time"), util::game_clock().local_stamp());
  // The check covers the values as well as the layout: neither the version nor the time stamp may
  // contain a space.
  EXPECT_FALSE(up[0].args[3].contains(QLatin1Char(' '))) << "compact";
  EXPECT_EQ(up[0].args[4], QStringLiteral("0"));
  EXPECT_EQ(up[0].args[5], QFileInfo(file(CloudClient::BUNDLE)).absoluteFilePath());
  EXPECT_EQ(up[0].args[6], QString());

  // The bundle: the files as on disk, then meta.txt.
  const QByteArray bundle = slurp(file(CloudClient::BUNDLE));
  const cloud::Unpacked got = cloud::read_members(bundle, {"save.json", "profile.json", "meta.txt"}, 1 << 20);
  ASSERT_TRUE(got.opened);
  EXPECT_EQ(got.members.at("save.json"), slurp(file("save.json")));
  EXPECT_EQ(got.members.at("profile.json"), slurp(file("profile.json")));
  EXPECT_EQ(got.members.at("meta.txt").toStdString(),
            util::fmt("《砚川行记》云存档\n版本 %s\n导出 %s\n", VERSION, util::game_clock().local_stamp()));
  // The lookups by name above would pass in any order, so the order is checked separately.
  EXPECT_EQ(zip_names(bundle), (std::vector<std::string>{"save.json", "profile.json", "meta.txt"}));

  // The new id is asked for by a call of its own once the poll has read ok; the outcome line does
  // not carry it.
  phone.java.answer("csuuid", {QStringLiteral("cloud-7")});
  state({QStringLiteral("ok|0|上传完成")});
  polls(1);
  EXPECT_EQ(CloudClient::_saved_uuid(), "cloud-7");

  // A failed upload under a remembered id gets the hint to list again.
  ASSERT_TRUE(client->upload("第 2 日"));
  // The first argument was empty for the first upload. Now it is the remembered id, which directs
  // the upload at the existing cloud save.
  EXPECT_EQ(phone.java.calls_of("csupload").back().args[0], QStringLiteral("cloud-7"));
  state({QStringLiteral("err|404|存档不存在")});
  polls(1);
  EXPECT_EQ(client->status().phase, "err");
  EXPECT_EQ(client->status().code, 404);
  // The bridge's own message comes first and the client adds the hint in brackets. The code is
  // taken from the middle field.
  EXPECT_EQ(client->status().msg, "存档不存在（若该云端存档已被删除，请先点「云端列表」刷新，再重新上传）");
  EXPECT_FALSE(client->timer().running());
}

TEST_F(Cloud, EightyBusyPollsTimeOutAndALateOutcomeIsNotTaken) {
  ASSERT_TRUE(client->refresh());
  state({QStringLiteral("busy|0|正在读取")});
  // 79 polls are 19.75 s, one short of the limit, so the operation must still be running.
  polls(79);
  EXPECT_TRUE(client->busy());
  polls(1);
  EXPECT_EQ(client->status().phase, "err");
  EXPECT_EQ(client->status().code, -1);
  EXPECT_EQ(client->status().msg, TIMEOUT_MSG);
  // Clearing the operation lets another begin; the login further down depends on it.
  EXPECT_EQ(client->op(), "");
  EXPECT_FALSE(client->timer().running());
  const int reads = phone.java.count("csstate");
  // The outcome arrives after the client has given up. Ten more polls must neither read it nor
  // replace the timeout message.
  state({QStringLiteral("ok|0|读取完成")});
  polls(10);
  EXPECT_EQ(phone.java.count("csstate"), reads) << "polling has stopped";
  EXPECT_EQ(client->status().msg, TIMEOUT_MSG);

  // Polls counted, not time: a long frame still counts one poll.
  ASSERT_TRUE(client->login());
  state({QStringLiteral("busy|0|正在登录")});
  // 79 ticks of 3 s are 237 s, far beyond 20 s, yet the operation is still busy because only 79
  // polls have been counted.
  for (int i = 0; i < 79; ++i) client->tick(3.0);
  EXPECT_TRUE(client->busy());
  // A short answer is skipped.
  state({QStringLiteral("ok|0")});
  polls(1);
  EXPECT_EQ(client->status().code, -1) << "the 80th busy poll";
}

TEST_F(Cloud, DiagKeepsTheLastEightCloudLines) {
  for (int i = 1; i <= 20; ++i) phone.java.log << QStringLiteral("云存档 第 %1 步").arg(i);
  // Neither line passes the filter, so neither may use up one of the eight places. The lines are
  // filtered first and then cut: steps 13 to 20 remain, where cutting first would leave only 15 to
  // 20.
  phone.java.log << QStringLiteral("tap only in lower case") << QStringLiteral("其他");
  std::vector<std::string> want;
  for (int i = 13; i <= 20; ++i) want.push_back(util::fmt("云存档 第 %d 步", i));
  EXPECT_EQ(client->diag(), util::join(want, "\n"));
  // The match respects case: "tap tap" is dropped and "TapSDK ok" is kept. A line about 云端 or a
  // reinit is kept as well.
  phone.java.log = QStringList{QStringLiteral("tap tap"), QStringLiteral("云端"), QStringLiteral("TapSDK ok"),
                               QStringLiteral("reinit done"), QStringLiteral("无关")};
  EXPECT_EQ(client->diag(), "云端\nTapSDK ok\nreinit done");
  // When no line passes the filter, a placeholder is shown instead of an empty text.
  phone.java.log = QStringList{QStringLiteral("tap")};
  EXPECT_EQ(client->diag(), "（暂无云存档相关日志）");
}

// The restore: each archive, its status line, and every file of the data folder before and after.
TEST_F(Cloud, ARestoreReplacesTheFilesOnlyWithMembersThatHold) {
  game->new_game("沈孤鸿", "剑客");
  ASSERT_TRUE(profile->save_profile());
  // These bytes do two jobs: each case is reset to them, and each refused restore must leave
  // exactly them behind.
  const QByteArray local_save = slurp(file("save.json"));
  const QByteArray local_profile = slurp(file("profile.json"));

  // A good save and profile of another run.
  auto other = make_game(shipped());
  QTemporaryDir elsewhere;
  // The override redirects where saves and profiles are written, so the second run must be created
  // after it. Otherwise it would overwrite the local save just captured.
  util::set_data_dir_override(elsewhere.path());
  other->new_game("林晚照", "游侠");
  Profile other_profile(shipped());
  // A mark to tell the two profiles apart: the local one has a total of 0.
  other_profile.data["signin"]["total"] = 9;
  ASSERT_TRUE(other_profile.save_profile());
  const QByteArray good_save = slurp(elsewhere.filePath("save.json"));
  const QByteArray good_profile = slurp(elsewhere.filePath("profile.json"));
  // Switched back before the cases begin, since they work on the fixture's own folder.
  util::set_data_dir_override(_dir.path());

  // One byte above the cap, the smallest size that must be refused.
  const QByteArray big(int(CloudClient::MEMBER_MAX) + 1, ' ');
  // A profile member the loader would mend, not take: each is refused with the archive.
  auto damaged_profile = [&](const char* key, const char* value) {
    // `value` is JSON text, so a string needs its own quotes, as in "\"all\"". A null pointer
    // removes the key instead. Each call starts again from the good profile, so exactly one thing
    // is wrong with it.
    Json rec = Json::parse(good_profile.constData(), good_profile.constData() + good_profile.size());
    if (value)
      rec[key] = Json::parse(value);
    else
      rec.erase(key);
    return QByteArray::fromStdString(rec.dump());
  };
  // This save and the next are valid JSON with a single bad value. They show that a restore asks
  // for more than text that parses: the place must exist and the money must be a number.
  Json lost = Json::parse(good_save.constData(), good_save.constData() + good_save.size());
  lost["state"]["pos"] = "nowhere";
  const QByteArray nowhere = QByteArray::fromStdString(lost.dump());
  Json mended = Json::parse(good_save.constData(), good_save.constData() + good_save.size());
  mended["state"]["player"]["money"] = "很多";
  const QByteArray wrong_kind = QByteArray::fromStdString(mended.dump());
  const std::string refused = "云端存档解压失败，本机进度未改动";
  const std::string bad_save = "云端存档里的 save.json 有损，未恢复，本机进度未改动";
  const std::string bad_profile = "云端存档里的 profile.json 有损，未恢复，本机进度未改动";
  const std::string both_kept = "（覆盖前已备份到 save.json.precloud、profile.json.precloud）";
  // What the restore must leave: the archive refused with every local file as it was, written
  // wholly, or given up after copies were kept.
  enum class Ends { refused, restored, kept_only };
  struct Case {
    const char* name;
    std::vector<cloud::Member> members;  // none: bytes that are no ZIP
    std::string msg;
    Ends ends;
    // Read only for cases that end restored; the others leave the loop body before these flags are
    // looked at.
    bool save_replaced, profile_replaced;
    // The temporary file whose place a folder takes, so that this member's write fails.
    const char* blocked = nullptr;
  };
  // One bad member refuses the whole archive, even beside a good one. Entries under other names
  // are passed over instead: "../x" beside a good profile still restores the profile, while
  // "dir/save.json" alone leaves nothing to restore.
  const Case cases[] = {
      {"both good",
       {{"save.json", good_save}, {"profile.json", good_profile}},
       "已从云端恢复进度与档案" + both_kept,
       Ends::restored,
       true,
       true},
      {"only the profile",
       {{"profile.json", good_profile}},
       "已从云端恢复档案" + both_kept,
       Ends::restored,
       false,
       true},
      {"only the save", {{"save.json", good_save}}, "已从云端恢复进度" + both_kept, Ends::restored, true, false},
      {"a save that is no JSON",
       {{"save.json", "{not json"}, {"profile.json", good_profile}},
       bad_save,
       Ends::refused,
       false,
       false},
      {"a profile that is a list",
       {{"save.json", good_save}, {"profile.json", "[1,2,3]"}},
       bad_profile,
       Ends::refused,
       false,
       false},
      {"a profile whose endings are a text",
       {{"save.json", good_save}, {"profile.json", damaged_profile("endings", "\"all\"")}},
       bad_profile,
       Ends::refused,
       false,
       false},
      {"a profile with a count past its range",
       {{"save.json", good_save}, {"profile.json", damaged_profile("ngplus", "1e300")}},
       bad_profile,
       Ends::refused,
       false,
       false},
      {"a profile without idle time",
       {{"profile.json", damaged_profile("idle", nullptr)}},
       bad_profile,
       Ends::refused,
       false,
       false},
      {"a save the loader would mend",
       {{"save.json", wrong_kind}, {"profile.json", good_profile}},
       bad_save,
       Ends::refused,
       false,
       false},
      {"a save whose place no road reaches",
       {{"save.json", nowhere}, {"profile.json", good_profile}},
       bad_save,
       Ends::refused,
       false,
       false},
      {"a member above the cap",
       {{"save.json", big}, {"profile.json", good_profile}},
       refused,
       Ends::refused,
       false,
       false},
      {"a path beside a good profile",
       {{"../x", good_save}, {"profile.json", good_profile}},
       "已从云端恢复档案" + both_kept,
       Ends::restored,
       false,
       true},
      {"a save in a folder only",
       {{"dir/save.json", good_save}},
       "云端存档里没有可用的进度文件",
       Ends::refused,
       false,
       false},
      {"no ZIP", {}, refused, Ends::refused, false, false},
      {"the profile cannot be written",
       {{"save.json", good_save}, {"profile.json", good_profile}},
       "云端存档写不进本机，本机进度未改动",
       Ends::kept_only,
       false,
       false,
       "profile.json.tmp"},
      {"the save cannot be written",
       {{"save.json", good_save}, {"profile.json", good_profile}},
       "云端存档写不进本机，本机进度未改动",
       Ends::kept_only,
       false,
       false,
       "save.json.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the local run, as written before.
    ASSERT_TRUE(util::write_file_safely(file("save.json"), local_save));
    ASSERT_TRUE(util::write_file_safely(file("profile.json"), local_profile));
    // Copies left by an earlier case would hide whether this one made its own, and a refused
    // restore must make none.
    QFile::remove(file(CloudClient::LOCAL_BAK));
    QFile::remove(file(CloudClient::LOCAL_PROFILE_BAK));
    // The profile first: loading the run may write the profile held in memory.
    profile->load_profile();
    ASSERT_TRUE(game->load_game());
    // The bytes for the case without members begin like a ZIP but hold no archive, so the refusal
    // cannot rest on the first bytes alone.
    const QByteArray archive = c.members.empty() ? QByteArray("PK\x03\x04 not really") : *cloud::make_zip(c.members);
    // Plays the phone's part: the bridge writes the received archive to the path in its third
    // argument. It is set anew for each case because it refers to that round's `archive`. A failed
    // ASSERT in it ends only the callback.
    phone.java.on_call = [&](const BridgeCall& call) {
      if (call.method == "csdownload") {
        QFile f(call.args[2]);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(archive);
      }
    };
    ASSERT_TRUE(client->download("u1", "f1"));
    EXPECT_EQ(phone.java.calls_of("csdownload").back().args[2], QFileInfo(file("cloud_recv.zip")).absoluteFilePath());
    // A folder where the profile's temporary file goes makes its write fail after the save's.
    if (c.blocked) {
      // Made only now because resetting the files above uses the same safe write, and before the
      // poll because that is where the restore runs.
      ASSERT_TRUE(QDir(_dir.path()).mkdir(QString::fromLatin1(c.blocked)));
    }
    // Taken after the download call, so the received archive is already part of it and a refused
    // restore must leave that in place too.
    const std::map<QString, QByteArray> before = folder();
    // Beside the data folder: a file of that name may stand there already, and must stay as it is.
    const QString outside = QDir(_dir.path()).absoluteFilePath(QStringLiteral("../x"));
    const bool outside_stood = QFile::exists(outside);
    const QByteArray outside_bytes = outside_stood ? slurp(outside) : QByteArray();
    // The restore runs inside the poll that reads this outcome, so one poll is enough for each
    // case.
    state({QStringLiteral("ok|0|下载完成")});
    {
      util::LogCapture quiet;
      polls(1);
    }
    // Removed before the next case, whose reset has to write these files again.
    if (c.blocked) QDir(_dir.path()).rmdir(QString::fromLatin1(c.blocked));
    EXPECT_EQ(client->status().phase, c.ends == Ends::restored ? "ok" : "err");
    EXPECT_EQ(client->status().msg, c.msg);
    std::map<QString, QByteArray> after = folder();
    // The whole folder is compared, rotated backups included. When the second of two writes fails,
    // the first must therefore have been undone without a trace.
    if (c.ends != Ends::restored) {
      std::map<QString, QByteArray> want = before;
      // Here the archive was good and only the writing failed, so the copies made beforehand stay
      // beside the unchanged files.
      if (c.ends == Ends::kept_only) {
        want[QStringLiteral("save.json.precloud")] = local_save;
        want[QStringLiteral("profile.json.precloud")] = local_profile;
      }
      EXPECT_EQ(after, want) << "no local file changed";
      EXPECT_EQ(hero_in(file("save.json")), "沈孤鸿");
      // The run in memory must be the local one as well, not just the file.
      EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), "沈孤鸿");
      continue;
    }
    // Only the two files, their rotated backups and the copies kept of them may differ.
    const QStringList may_change = {QStringLiteral("save.json"),          QStringLiteral("save.json.bak"),
                                    QStringLiteral("profile.json"),       QStringLiteral("profile.json.bak"),
                                    QStringLiteral("save.json.precloud"), QStringLiteral("profile.json.precloud")};
    std::map<QString, QByteArray> rest_before = before, rest_after = after;
    // The comma erases the name from both maps in one pass, leaving only files that a restore has
    // no business touching.
    for (const QString& n : may_change) rest_before.erase(n), rest_after.erase(n);
    EXPECT_EQ(rest_after, rest_before) << "no other file of the folder changed";
    EXPECT_EQ(after.at(QStringLiteral("save.json.precloud")), local_save) << "the save is copied first";
    EXPECT_EQ(after.at(QStringLiteral("profile.json.precloud")), local_profile) << "and so is the profile";
    // The save is compared byte for byte, so a restored one must be exactly what the archive held
    // and reloading must not have rewritten it.
    EXPECT_EQ(after.at(QStringLiteral("save.json")), c.save_replaced ? good_save : local_save);
    // The profile as the reloaded services settled and saved it again.
    const QByteArray prof = after.at(QStringLiteral("profile.json"));
    const Json rec = Json::parse(prof.constData(), prof.constData() + prof.size(), nullptr, false);
    // The profile is saved again after the reload, so its bytes may differ from the archive's. The
    // sign-in total identifies it instead: 9 from the other run, 0 from the local one.
    EXPECT_EQ(util::get_int(util::get_map(rec, "signin"), "total", 0), c.profile_replaced ? 9 : 0);
    EXPECT_EQ(after.at(QStringLiteral("cloud_recv.zip")), archive) << "the received archive stays";
    EXPECT_FALSE(after.count(QStringLiteral("x"))) << "no path is made from an entry name";
    EXPECT_FALSE(after.count(QStringLiteral("profile.json.corrupt"))) << "nothing was mended";
    EXPECT_EQ(QFile::exists(outside), outside_stood) << "nothing is written beside the folder";
    if (outside_stood) {
      EXPECT_EQ(slurp(outside), outside_bytes);
    }
    // Both services reloaded from the files.
    EXPECT_EQ(util::get_str(util::get_map(game->run_state(), "player"), "name"), c.save_replaced ? "林晚照" : "沈孤鸿");
    EXPECT_EQ(util::get_int(util::get_map(profile->data, "signin"), "total", 0), c.profile_replaced ? 9 : 0);
  }
}

}  // namespace yc::test
