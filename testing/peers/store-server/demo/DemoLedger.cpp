/*
 * Keeps one demo account's state and turns it into the replies the attached store servers give.
 * The constructor reads the account's starting point from the reply files and then lays the state
 * file over it. From then on a request reaches Take through the servers' hook, Change applies it
 * to state_, and if anything changed Save writes the file and Publish rebuilds the replies.
 * Publish works from the reply files and the whole state, not from its own last output. The steps
 * after Attach run under mutex_, since requests come in from more than one server.
 */
#include "QelPeer/DemoLedger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "QelPeer/DemoStore.h"
#include "QelPeer/ReplyLists.h"

namespace QelPeer {

using ReplyLists::Lists;
using ReplyLists::Value;
using ReplyLists::WithLists;
using ReplyLists::WithValue;

namespace {

// A request parameter as it goes into a reply: escaped once, whatever the
// client sent.
std::string Text(const std::string& document, const std::string& name)
{
    return ReplyLists::Escaped(ReplyLists::Unescaped(StoreServer::Param(document, name)));
}

// A request parameter as a field of the state file: no tab or line break.
std::string Field(const std::string& document, const std::string& name)
{
    std::string text = ReplyLists::Unescaped(StoreServer::Param(document, name));
    // Save separates fields by tabs and records by line breaks, so either one inside a value would
    // split it when LoadState reads it back.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }),
               text.end());
    return text;
}

std::string Today()
{
    // The day is taken in UTC, so it can differ from the local date around midnight. The text is
    // ten characters, as in 2024-05-01, and PurchaseDetail relies on its dashes.
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    gmtime_r(&now, &day);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return text;
}

std::vector<std::string> Fields(const std::string& line)
{
    // An empty line gives no fields. An empty field between two tabs is kept, but one after the
    // last tab is not: "a", tab, tab, "b", tab gives three fields.
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// A price less a voucher's rate or amount, as the store charges it.
std::string LessVoucher(const std::string& price, const std::string& voucher)
{
    // The rate is a fraction and wins over the amount when it is not zero: 8.00 at a rate of 0.25
    // becomes 6.00. Otherwise the amount is taken off but the price stops at zero, so 1.50 less
    // 2.00 is 0.00. Text that is no number counts as 0.
    const double base = std::strtod(price.c_str(), nullptr);
    const double rate = std::strtod(Value(voucher, "discountRate").c_str(), nullptr);
    const double amount = std::strtod(Value(voucher, "discountPrice").c_str(), nullptr);
    const double paid = rate != 0.0 ? base * (1.0 - rate) : std::max(base - amount, 0.0);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", paid);
    return text;
}

// A reply document of the function with these lists.
std::string Reply(const std::string& function, const std::string& id, const std::vector<std::string>& lists)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n\t<request id=\"" +
                             id + "\" name=\"" + function + "\" numParam=\"0\"/>\n\t<response id=\"" + id +
                             "\" name=\"" + function +
                             "\" returnCode=\"0\" startNum=\"1\" endNum=\"0\" totalCount=\"0\" transactionId=\"1\">\n"
                             "\t\t<list numValue=\"0\"></list>\n\t</response>\n</NorwendProtocol>\n";
    return WithLists(head, lists);
}

// Keeps the order of what remains and tells whether anything went, which Change passes on so that
// a delete that matches nothing causes no save.
template <typename T, typename Match>
bool EraseIf(std::vector<T>& items, Match match)
{
    const auto end = std::remove_if(items.begin(), items.end(), match);
    const bool erased = end != items.end();
    items.erase(end, items.end());
    return erased;
}

}  // namespace

// The order matters. LoadState accepts only products found in rows_, checks purchases against
// firstBought_, replaces the wishes read here and adds registered vouchers to vouchers_, so it has
// to come last. A new account starts without the files' purchases and wishes but keeps their
// vouchers.
DemoLedger::DemoLedger(const std::string& repliesFolder, const std::string& base, std::string stateFile,
                       bool newAccount)
    : folder_(repliesFolder), base_(base), stateFile_(std::move(stateFile)), newAccount_(newAccount)
{
    for (const std::string& row : Lists(Read("categoryProductList.xml"))) rows_[Value(row, "productID")] = row;
    const std::vector<std::string> purchased = Lists(Read("purchaseListEx.xml"));
    // Read for a new account too, because PurchaseDetail builds the details of later purchases
    // from it. If the files list no purchase it stays empty, and Publish then sets no purchase
    // details.
    if (!purchased.empty())
        detailTemplate_ = Read("purchaseDetail@productID=" + Value(purchased.front(), "productID") + ".xml");
    vouchers_ = Lists(Read("customerCouponList.xml"));
    if (!newAccount_) {
        for (const std::string& row : purchased) firstBought_.push_back(Value(row, "productID"));
        for (const std::string& row : Lists(Read("wishList.xml"))) state_.wished.push_back(Value(row, "productID"));
    }
    const std::vector<std::string> account = Lists(Read("login.xml"));
    if (!account.empty()) {
        userId_ = Value(account.front(), "userID");
        loginId_ = Value(account.front(), "emialID");
    }
    LoadState();
}

std::string DemoLedger::Read(const std::string& name) const
{
    // Read from disk on each call, so that Publish starts from the files' own values and adds the
    // state to them just once.
    return DemoStore::ReadReply(folder_ + "/" + name, base_);
}

void DemoLedger::Attach(const std::vector<StoreServer*>& servers)
{
    // The hook holds this ledger's address, so the servers must stop calling it before the ledger
    // is destroyed. The lock makes a request that arrives meanwhile wait until the first Publish
    // is done.
    std::lock_guard<std::mutex> lock(mutex_);
    servers_ = servers;
    for (StoreServer* server : servers_)
        server->SetRequestHook([this](const std::string& function, const std::string& document) {
            Take(function, document);
        });
    // Shows the state loaded from the file before any request has changed it.
    Publish();
}

void DemoLedger::Take(const std::string& function, const std::string& document)
{
    // Held through all three steps, so two servers' requests cannot mix their changes or publish
    // out of order. Save only reports a failure, so the change is published even when it could not
    // be written.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Change(function, document)) return;
    Save();
    Publish();
}

// Applies one request to state_ and returns whether there is something to save and publish.
// Functions not named here return false and leave the state alone.
bool DemoLedger::Change(const std::string& function, const std::string& document)
{
    const std::string product = StoreServer::Param(document, "productID");
    if (function == "EasybuyPurchase")
        return Buy(product, Text(document, "paymentAmountPrice"), StoreServer::Param(document, "couponIssuedSEQ"));
    if (function == "createWishList") {
        // Publish looks wishes up with rows_.at, which throws on an unknown product, so none may
        // enter the list. A product already wished for is not added twice.
        if (!rows_.count(product) || std::count(state_.wished.begin(), state_.wished.end(), product)) return false;
        state_.wished.insert(state_.wished.begin(), product);
        state_.wishesKept = true;
        return true;
    }
    if (function == "deleteWishList") {
        const std::string id = StoreServer::Param(document, "wishListId");
        // From here on the account's own list counts, even when empty. Without the mark an emptied
        // list would not be saved, and the wishes from the reply file would be back at the next
        // start.
        state_.wishesKept = true;
        // The id is the one Publish gave the row: product P1 is listed as W-P1.
        return EraseIf(state_.wished, [&](const std::string& wished) { return "W-" + wished == id; });
    }
    if (function == "commentRegister") {
        if (!rows_.count(product)) return false;
        // The counter only goes up and is saved, so a deleted comment's id is not given out again:
        // after K-P1-demo-1 is deleted, the next one is K-P1-demo-2.
        const std::string id = "K-" + product + "-demo-" + std::to_string(++state_.written);
        state_.comments.insert(state_.comments.begin(),
                               Comment{product, id, Text(document, "rating"), Text(document, "comment")});
        return true;
    }
    const std::string id = StoreServer::Param(document, "commentID");
    if (function == "commentModify") {
        // Looks through the comments written in the demo only; an id from the reply files matches
        // none and changes nothing.
        for (Comment& comment : state_.comments) {
            if (comment.id != id) continue;
            comment.rating = Text(document, "ratingValue");
            comment.text = Text(document, "comment");
            return true;
        }
        return false;
    }
    if (function == "commentDelete")
        return EraseIf(state_.comments, [&](const Comment& comment) { return comment.id == id; });
    if (function == "customerCouponRegister")
        return Register(Field(document, "couponCode"));
    if (function == "creditCardRegister") return ChangeCard(document);
    // Any value other than "1" turns it off.
    if (function == "enableSmart") return Turn(state_.smart, StoreServer::Param(document, "enable") == "1" ? "Y" : "N");
    // Push notification: the web-purchase registration that follows it
    // being turned on (and every sign-in with it on), and its deregistration.
    if (function == "registerWebOTAService") return Turn(state_.push, "1");
    if (function == "deregisterWebOTAService") return Turn(state_.push, "0");
    return false;
}

bool DemoLedger::Turn(std::string& kept, const std::string& value)
{
    // An empty kept value means the account has not chosen yet and the login file's own value
    // stands. It differs from both settings, so a first "off" is recorded as well.
    if (kept == value) return false;
    kept = value;
    return true;
}

std::vector<std::string> DemoLedger::CodeVouchers(const std::string& code) const
{
    // A code names a reply file: only letters and digits are looked for.
    if (code.empty() || !std::all_of(code.begin(), code.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return {};
    // Code AB12 reads "customerCouponRegister@couponCode=AB12.xml", the file DemoStore::Load also
    // serves as the answer to that code. A return code other than 0 means the code gives no
    // vouchers.
    const std::string reply = Read("customerCouponRegister@couponCode=" + code + ".xml");
    return StoreServer::Attribute(reply, "response", "returnCode") == "0" ? Lists(reply) : std::vector<std::string>{};
}

// The store answers the code from its reply files; taken once, its vouchers
// are the account's from then on (taken again, nothing more is added).
bool DemoLedger::Register(const std::string& code)
{
    const std::vector<std::string> given = CodeVouchers(code);
    if (given.empty() || std::count(state_.registered.begin(), state_.registered.end(), code)) return false;
    // Only the code goes into the state file; LoadState calls this method again to get the
    // vouchers back. They join vouchers_ so that Buy can find them by their issue number.
    state_.registered.push_back(code);
    vouchers_.insert(vouchers_.end(), given.begin(), given.end());
    return true;
}

// Only what identifies the card to its owner is kept: never its number or code.
bool DemoLedger::ChangeCard(const std::string& document)
{
    const std::string number = Field(document, "cardNum"), type = Field(document, "cardType");
    if (number.size() < 4 || type.empty()) return false;
    // One string of four fields parted by tabs, ready for Save to write after "card". Field has
    // taken tabs out of the values, so the count holds. A number 1234567890 is kept as 7890.
    state_.card = type + '\t' + number.substr(number.size() - 4) + '\t' + Field(document, "expirationMonth") + '\t' +
                  Field(document, "expirationYear");
    return true;
}

// The client sends the price before the voucher; the store takes the
// voucher off and uses it up. A voucher used already takes nothing off.
bool DemoLedger::Buy(const std::string& product, const std::string& price, const std::string& issued)
{
    // One purchase per product: order ids are made from the product alone, so a second purchase
    // would share the first one's id. The check on rows_ also covers the later rows_.at calls.
    if (!rows_.count(product) || HasBought(product)) return false;
    // A request without a price is charged at the product's listed price.
    Purchase purchase{product, Today(), price.empty() ? Value(rows_[product], "price") : price, ""};
    // An unknown or used voucher does not stop the purchase; it goes through at the price before
    // the voucher.
    if (const std::string* voucher = issued.empty() ? nullptr : Voucher(issued)) {
        purchase.price = LessVoucher(purchase.price, *voucher);
        purchase.voucher = Value(*voucher, "couponName");
        state_.usedVouchers.push_back(issued);
    }
    state_.bought.push_back(purchase);
    return true;
}

// Finds a voucher the account holds and has not used, or returns null. The pointer leads into
// vouchers_, so it is good only until Register adds to that list.
const std::string* DemoLedger::Voucher(const std::string& issued) const
{
    if (std::count(state_.usedVouchers.begin(), state_.usedVouchers.end(), issued)) return nullptr;
    for (const std::string& voucher : vouchers_)
        if (Value(voucher, "couponIssuedSEQ") == issued) return &voucher;
    return nullptr;
}

std::vector<std::string> DemoLedger::UnusedVouchers(const std::string& document) const
{
    // Keeps the document's order. Voucher searches the account's own vouchers, so one that stands
    // only in this document is left out, just like a used one.
    std::vector<std::string> unused;
    for (const std::string& voucher : Lists(document))
        if (Voucher(Value(voucher, "couponIssuedSEQ")) != nullptr) unused.push_back(voucher);
    return unused;
}

bool DemoLedger::HasBought(const std::string& product) const
{
    // Purchases from the reply files and those made in the demo count alike.
    return std::count(firstBought_.begin(), firstBought_.end(), product) > 0 ||
           std::any_of(state_.bought.begin(), state_.bought.end(),
                       [&](const Purchase& purchase) { return purchase.product == product; });
}

// ---- the replies ----

void DemoLedger::Publish()
{
    // Needs mutex_ held, as Attach and Take do. Each reply is made again in full, so running this
    // twice on the same state gives the same replies.
    std::vector<std::string> wishes;
    for (const std::string& product : state_.wished)
        wishes.push_back(WithValue(rows_.at(product), "wishListID", "W-" + product));
    SetReply("wishList", WithLists(Read("wishList.xml"), wishes));

    for (const char* function : {"customerCouponList", "purchaseCouponList"}) {
        const std::string document = Read(std::string(function) + ".xml");
        std::vector<std::string> unused = UnusedVouchers(document);
        // Vouchers from registered codes are not in either reply file, so they are added to both
        // lists here, again without the used ones.
        for (const std::string& code : state_.registered)
            for (const std::string& voucher : CodeVouchers(code))
                if (Voucher(Value(voucher, "couponIssuedSEQ")) != nullptr) unused.push_back(voucher);
        SetReply(function, WithLists(document, unused));
    }

    const std::string login = Read("login.xml");
    std::vector<std::string> account = Lists(login);
    if (!account.empty()) {
        if (!state_.smart.empty()) account.front() = WithValue(account.front(), "smartClsf", state_.smart);
        if (!state_.push.empty()) account.front() = WithValue(account.front(), "pushSvcYn", state_.push);
        SetReply("login", WithLists(login, account));
    }

    const std::string purchased = Read("purchaseListEx.xml");
    const std::string downloads = Read("getDownloadList.xml");
    std::vector<std::string> rows, installable;
    // For a new account both lists start empty and hold only what it buys in the demo.
    if (!newAccount_) {
        rows = Lists(purchased);
        installable = Lists(downloads);
    }
    for (const Purchase& purchase : state_.bought) {
        const std::string& row = rows_.at(purchase.product);
        // Purchases are stored oldest first, so putting each at the front leaves the newest on
        // top, above those from the files.
        rows.insert(rows.begin(), PurchaseRow(purchase));
        // A download entry starts from an empty list element and takes just these values from the
        // product's row.
        std::string item = "<list numValue=\"0\"></list>";
        for (const char* name : {"GUID", "version", "loadType", "contentType"})
            item = WithValue(item, name, Value(row, name));
        installable.push_back(item);
        if (!detailTemplate_.empty()) SetReplyFor("purchaseDetail", purchase.product, PurchaseDetail(purchase));
    }
    SetReply("purchaseListEx", WithLists(purchased, rows));
    SetReply("getDownloadList", WithLists(downloads, installable));

    // Every product whose page or comments the state changes (and those it
    // no longer does: a deleted comment).
    for (const auto& [product, row] : rows_) {
        const std::string comments = "commentList@productID=" + product + ".xml";
        std::vector<std::string> lists;
        for (const Comment& comment : state_.comments)
            if (comment.product == product) lists.push_back(CommentRow(comment));
        // The demo's comments, newest first, go ahead of the file's own.
        std::vector<std::string> first = Lists(Read(comments));
        lists.insert(lists.end(), first.begin(), first.end());
        SetReplyFor("commentList", product, WithLists(Read(comments), lists));
        // Comments from the file get a detail reply as well, so each comment listed here can be
        // opened.
        for (const std::string& comment : lists)
            for (StoreServer* server : servers_)
                server->SetReplyFor("commentDetail", "commentID", Value(comment, "commentID"), CommentDetail(comment));
        SetReplyFor("productDetail", product, Page(product));
    }
}

// Returns the product's page as this account sees it, without publishing it; PurchaseDetail takes
// its values from here too. A page file without a list is returned as it is.
std::string DemoLedger::Page(const std::string& product) const
{
    std::string document = Read("productDetail@productID=" + product + ".xml");
    std::vector<std::string> page = Lists(document);
    if (page.empty()) return document;
    // The account's first purchases are its purchases too (their pages offer
    // a problem report). A bought product's page names its order, which the
    // client downloads by (and finds a purchase by whose answer it lost).
    if (HasBought(product)) {
        page.front() = WithValue(page.front(), "alreadyPurchased", "Y");
        page.front() = WithValue(page.front(), "orderID", "O-" + product);
    }
    int written = 0;
    // Each comparison adds 1 or 0. A file count of 3 and two comments on this product give 5; a
    // missing count starts from 0.
    for (const Comment& comment : state_.comments) written += comment.product == product;
    const int count = std::atoi(Value(page.front(), "productCommentCnt").c_str()) + written;
    page.front() = WithValue(page.front(), "productCommentCnt", std::to_string(count));
    return WithLists(document, page);
}

std::string DemoLedger::PurchaseRow(const Purchase& purchase) const
{
    // Starts from the product's catalogue row, so the purchase shows the same values as the shop,
    // and sets the order's own over them.
    std::string row = rows_.at(purchase.product);
    row = WithValue(row, "orderID", "O-" + purchase.product);
    row = WithValue(row, "purchaseDate", purchase.date);
    row = WithValue(row, "purchasedPrice", purchase.price);
    return WithValue(row, "updateClsf", "N");
}

std::string DemoLedger::PurchaseDetail(const Purchase& purchase) const
{
    // Built on the page so that the order id and the purchased mark come along; the catalogue row
    // stands in when the page has no list.
    std::vector<std::string> page = Lists(Page(purchase.product));
    std::string values = page.empty() ? rows_.at(purchase.product) : page.front();
    std::string date = purchase.date;
    std::replace(date.begin(), date.end(), '-', ';');   // the store's date form
    // The listed price is shown beside the amount paid, which a voucher may have lowered.
    const std::string normal = Value(rows_.at(purchase.product), "price");
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"purchaseDate", date}, {"settlementType", "Credit card"}, {"couponName", purchase.voucher},
             {"normalPrice", normal}, {"paymentAmount", purchase.price}, {"updateClsf", "N"},
             {"orderID", "O-" + purchase.product}})
        values = WithValue(values, name, text);
    // Made from the page of a first purchase, as a purchase detail reply.
    return WithLists(detailTemplate_, {values});
}

std::string DemoLedger::CommentRow(const Comment& comment) const
{
    // The name shown is the login id up to its "@"; an id without one is used whole.
    std::string row = "<list numValue=\"0\"></list>";
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"commentID", comment.id}, {"averageRating", comment.rating}, {"loginID", loginId_},
             {"userID", userId_}, {"userName", loginId_.substr(0, loginId_.find('@'))},
             {"productComment", comment.text}, {"sellerCommentYn", "N"}})
        row = WithValue(row, name, text);
    return row;
}

// A comment as its detail reply tells it: the list's values, the rating
// given as its stars.
std::string DemoLedger::CommentDetail(const std::string& row) const
{
    // Works from a finished list row rather than a Comment, so comments from the files and from
    // the demo take the same path.
    std::string values = "<list numValue=\"0\"></list>";
    for (const char* name : {"commentID", "productComment", "averageRating", "loginID", "userID", "userName"})
        values = WithValue(values, name, Value(row, name));
    values = WithValue(values, "ratingValue", Value(row, "averageRating"));
    return Reply("commentDetail", "2110", {values});
}

void DemoLedger::SetReply(const std::string& function, const std::string& document)
{
    // The servers get the same text, so a client sees one account whichever it asks. Before Attach
    // there are none and this does nothing.
    for (StoreServer* server : servers_) server->SetReply(function, document);
}

void DemoLedger::SetReplyFor(const std::string& function, const std::string& product, const std::string& document)
{
    for (StoreServer* server : servers_) server->SetReplyFor(function, "productID", product, document);
}

// ---- the state file ----

void DemoLedger::LoadState()
{
    // Without a file name the state lasts only as long as the ledger, and a file that cannot be
    // opened leaves the starting state. A line of an unknown kind, with the wrong number of fields
    // or naming an unknown product is passed over.
    if (stateFile_.empty()) return;
    std::ifstream in(stateFile_);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = Fields(line);
        if (f.empty()) continue;
        // The fifth field is the voucher's name, which Save leaves out when there was none. The
        // price is the one already paid, so no voucher is taken off again here.
        if (f[0] == "bought" && (f.size() == 4 || f.size() == 5) && rows_.count(f[1]) && !HasBought(f[1])) {
            state_.bought.push_back(Purchase{f[1], f[2], f[3], f.size() == 5 ? f[4] : ""});
        } else if (f[0] == "used" && f.size() == 2) {
            state_.usedVouchers.push_back(f[1]);
        } else if (f[0] == "wishes") {
            state_.wishesKept = true;
            // The saved list replaces the one from the reply files. A line with "wishes" alone is
            // a list the account has emptied.
            state_.wished.clear();
            for (std::size_t i = 1; i < f.size(); ++i)
                if (rows_.count(f[i])) state_.wished.push_back(f[i]);
        } else if (f[0] == "comment" && f.size() == 5 && rows_.count(f[1])) {
            state_.comments.push_back(Comment{f[1], f[2], f[3], f[4]});
        } else if (f[0] == "written" && f.size() == 2) {
            state_.written = std::atoi(f[1].c_str());
        } else if (f[0] == "registered" && f.size() == 2) {
            // Reads the vouchers from the code's reply file again; if that gives none now, the
            // code is dropped.
            Register(f[1]);
        } else if (f[0] == "card" && f.size() == 5) {
            state_.card = f[1] + '\t' + f[2] + '\t' + f[3] + '\t' + f[4];
        } else if (f[0] == "smart" && f.size() == 2 && (f[1] == "Y" || f[1] == "N")) {
            state_.smart = f[1];
        } else if (f[0] == "push" && f.size() == 2 && (f[1] == "1" || f[1] == "0")) {
            state_.push = f[1];
        }
    }
}

void DemoLedger::Save() const
{
    if (stateFile_.empty()) return;
    // Put together in memory first, so the file is written in one go.
    std::ostringstream out;
    for (const Purchase& p : state_.bought) {
        out << "bought\t" << p.product << '\t' << p.date << '\t' << p.price;
        if (!p.voucher.empty()) out << '\t' << p.voucher;
        out << '\n';
    }
    for (const std::string& issued : state_.usedVouchers) out << "used\t" << issued << '\n';
    if (state_.wishesKept) {
        out << "wishes";
        for (const std::string& product : state_.wished) out << '\t' << product;
        out << '\n';
    }
    // Texts are escaped (no tab or line break left in them).
    for (const Comment& c : state_.comments)
        out << "comment\t" << c.product << '\t' << c.id << '\t' << c.rating << '\t' << c.text << '\n';
    // Kept apart from the comments, since deleted ones still count towards the next id.
    out << "written\t" << state_.written << '\n';
    for (const std::string& code : state_.registered) out << "registered\t" << code << '\n';
    if (!state_.card.empty()) out << "card\t" << state_.card << '\n';
    if (!state_.smart.empty()) out << "smart\t" << state_.smart << '\n';
    if (!state_.push.empty()) out << "push\t" << state_.push << '\n';
    // Written aside and renamed: a stop part-way leaves the last whole state.
    const std::string aside = stateFile_ + ".new";
    {
        // The block closes the file before it is renamed.
        std::ofstream file(aside, std::ios::trunc);
        file << out.str();
        // Pushes buffered text out so that a full disk shows in the check below, before the last
        // good file is replaced.
        file.flush();
        if (!file) {
            std::fprintf(stderr, "demo store: cannot write %s\n", aside.c_str());
            return;
        }
    }
    if (std::rename(aside.c_str(), stateFile_.c_str()) != 0)
        std::fprintf(stderr, "demo store: cannot replace %s\n", stateFile_.c_str());
}

}  // namespace QelPeer
