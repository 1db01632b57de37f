/*
 * Holds the fixed texts shown to the player and keeps the record of acceptance as a small JSON
 * file in the data directory. accept() writes that file, accepted() reads it from disk on each
 * call and revoke() deletes it, so no state is kept in memory. Whatever cannot be read or parsed
 * counts as not accepted.
 */
#include "game/compliance.h"

#include <QFile>

#include "util/clock.h"
#include "util/file_io.h"
#include "util/fmt.h"
#include "util/json.h"
#include "util/paths.h"
#include "util/text.h"
#include "version.h"

namespace yc {

const char* const Compliance::OPERATOR = "石砚坊工作室";
const char* const Compliance::CONTACT = "service@shiyanfang.cn";
const char* const Compliance::POLICY_URL = "https://www.shiyanfang.cn/yanchuan/privacy.html";
const char* const Compliance::ICP_NO = "【ICP 核准号，取得后填入】";
const char* const Compliance::ICP_SITE = "beian.miit.gov.cn";
const char* const Compliance::AGE_TIP = "适龄提示：12+";
const char* const Compliance::HEALTH_TIP =
    "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。";

// The text is put together on the first call and kept, so the returned reference stays valid. The
// three %s at its end take the arguments in their order: operator, contact, policy address.
const std::string& Compliance::SUMMARY() {
  static const std::string text = util::fmt(
      "一、关于本游戏\n"
      "《砚川行记》是一款单机剧情向的武侠游戏，全部内容在本机运行，没有任何内购，也没有任何广告。为遵守国家关于防止未成年人沉迷网络游戏的规定，"
      "游戏在启动时会联网一次，进行实名认证与防沉迷校验，并通过 TapTap 官方更新服务检查新版本；除此之外，只有在你使用「云存档」时才会联网。\n"
      "\n"
      "二、实名认证与防沉迷\n"
      "启动时，TapTap 合规认证组件会请你填写真实姓名与身份证号，认证结果用于判断你是否为未成年人、当前时段能否游戏。未满 18 周岁的玩家仅可在周五、周六、"
      "周日及法定节假日的 20:00 至 21:00 游戏一小时。认证过程中可能会拉起本机已安装的 TapTap 客户端。\n"
      "\n"
      "三、权限与个人信息\n"
      "本游戏只申请三项系统权限：「网络访问」、「网络状态」，以及用于版本更新时安装 TapTap 客户端的「安装应用」；不申请相机、存储、定位、通讯录、电话、短信等任何其他权限。"
      "「安装应用」仅在缺少 TapTap 客户端且更新需要时使用，绝不用于安装其他任何应用。你的姓名与身份证号由 TapTap 合规认证组件直接提交至实名认证系统，游戏本身不接触、不保存、不上传。\n"
      "\n"
      "四、本地存档与云存档\n"
      "你的进度保存在本应用自己的目录中，仅用于在本机读档，卸载应用时一并删除。使用「云存档」时，进度文件（角色进度与图鉴解锁记录）会以你的 TapTap 账号上传至 TapTap 服务器，"
      "便于换机或重装后取回；从云端下载会先在本机备份，再覆盖本地进度。不使用该功能时不会上传任何内容。你可随时在「设置 → 云存档」中删除云端存档。\n"
      "\n"
      "五、第三方组件\n"
      "本游戏仅接入 TapTap 合规认证组件、TapTap 云存档组件与 TapTap 更新组件（TapSDK），分别用于实名认证与防沉迷、存档同步和版本更新，相关数据按《TapTap 隐私政策》处理；"
      "不接入任何其他第三方组件，也没有广告或统计组件。\n"
      "\n"
      "六、未成年人\n"
      "游戏中有江湖争斗与刀剑交锋的情节，适龄提示为 12+。未成年人请在监护人的指导下合理安排游戏时间。\n"
      "\n"
      "七、内容与素材\n"
      "游戏的文字、程序与界面美术均为自制；音乐与音效在本机实时合成；字体为「霞鹜文楷」（LXGW WenKai，依 SIL Open Font License 1.1 授权使用）。\n"
      "\n"
      "八、你的选择\n"
      "点击「同意并进入」即表示你已阅读并同意以上内容；点击「不同意，退出」将关闭游戏。\n"
      "\n"
      "运营主体：%s\n"
      "联系邮箱：%s\n"
      "隐私政策：%s",
      OPERATOR, CONTACT, POLICY_URL);
  return text;
}

QString Compliance::terms_path() { return util::data_path(QString::fromLatin1(TERMS_FILE)); }

bool Compliance::accepted() {
  auto bytes = util::read_file(terms_path(), 64 * 1024);
  if (!bytes) return false;
  // Parsing with exceptions off turns broken text into a discarded value, which the next line
  // treats as no acceptance.
  Json doc = Json::parse(bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  const Json& a = util::at(doc, "accepted");
  // The type is tested first because get<bool>() throws on anything else; 1 or "true" does not
  // count. The stored version is not compared, so an acceptance carries over to a later version.
  return a.is_boolean() && a.get<bool>();
}

bool Compliance::accept() {
  const std::string at = util::game_clock().local_stamp();
  Json rec = Json::object();
  rec["accepted"] = true;
  rec["version"] = VERSION;
  rec["at"] = at;
  std::string text = rec.dump();
  return util::write_file_safely(terms_path(), QByteArray::fromStdString(text));
}

// With no record present nothing happens, so it can be called repeatedly.
void Compliance::revoke() { QFile::remove(terms_path()); }

// Only the beginning is tested, so a bracket further on does not count; null gives false.
bool Compliance::is_placeholder(const char* value) { return value && util::starts_with(value, "【"); }

}  // namespace yc
