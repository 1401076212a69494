// Match results, rating, league moves and the three ranking lists.
#include <algorithm>

#include "CountryNames.h"
#include "Records.h"
#include "Service.h"

namespace tiltaro::web {
namespace {

constexpr std::int64_t kMaxScore = 1000;
constexpr std::int64_t kMaxRatingIncrement = 1'000'000;
constexpr int kTopTier = 6;

}  // namespace

Reply Service::recordMatch(const Form& f, bool friendly) {
    MatchReport m;
    m.player1 = authorisedPlayer(f, "player1");
    m.player2 = integerField(f, "player2", 0, INT64_MAX);
    m.winner = integerField(f, "winner", 0, INT64_MAX);
    m.player1Score = integerField(f, "player1_score", 0, kMaxScore);
    m.player2Score = integerField(f, "player2_score", 0, kMaxScore);
    m.friendly = friendly;
    if (m.player2 == m.player1) throw HttpError{400, "a player cannot play against themselves"};
    if (m.winner != m.player1 && m.winner != m.player2) throw HttpError{400, "the winner must be one of the players"};
    if (m_storage.recordMatch(m, m_clock()) == MatchOutcome::UnknownPlayer)
        throw HttpError{400, "player2 is not an account"};
    return textReply("Match Stored");
}

Reply Service::storeMatch(const Form& f) { return recordMatch(f, false); }
Reply Service::storeFriendlyMatch(const Form& f) { return recordMatch(f, true); }

Reply Service::increaseRating(const Form& f) {
    std::int64_t id = authorisedPlayer(f, "playerid");
    std::int64_t increment = integerField(f, "increment", 0, kMaxRatingIncrement);
    if (!m_storage.addRating(id, increment)) throw HttpError{400, "unknown player"};
    return textReply("Rating Updated");
}

// qualify.php names the tier the player moves up to; drop.php the tier it leaves.
Reply Service::moveLeague(const Form& f, bool up) {
    std::int64_t id = authorisedPlayer(f, "id");
    int named = static_cast<int>(integerField(f, "current_league", 0, kTopTier));
    integerField(f, "current_league_id", 0, INT64_MAX);
    int from = up ? named - 1 : named;
    int to = up ? named : named - 1;
    if (from < 0 || to < 0) throw HttpError{409, up ? "tier 0 is the lowest tier" : "the lowest tier cannot drop"};
    auto group = m_storage.moveTier(id, from, to, m_settings.groupSize);
    if (!group) throw HttpError{409, "the player is not in the tier this move starts from"};
    return textReply(std::to_string(*group));
}

Reply Service::qualify(const Form& f) { return moveLeague(f, true); }
Reply Service::drop(const Form& f) { return moveLeague(f, false); }

Reply Service::getLeague(const Form& f) {
    authorisedPlayer(f, "playerid");
    std::int64_t group = integerField(f, "league", 0, INT64_MAX);
    return jsonReply(topListJson(m_storage.leagueList(group, m_settings.leagueListLength), ListKind::League, 1));
}

Reply Service::getCountryList(const Form& f) {
    authorisedPlayer(f, "playerid");
    integerField(f, "league", 0, INT64_MAX);
    const std::string& country = requiredField(f, "country");
    if (!isCountryName(country)) throw HttpError{400, "unknown country"};
    std::int64_t rank = integerField(f, "country_ranking", 0, INT64_MAX / 2);
    // The client numbers its rows from (its rank - 24), at least 1.
    std::int64_t first = std::max<std::int64_t>(1, rank - 24);
    auto rows = m_storage.countryList(country, first - 1, m_settings.countryListLength);
    return jsonReply(topListJson(rows, ListKind::Country, first));
}

Reply Service::getGlobalList(const Form&) {
    return jsonReply(topListJson(m_storage.globalList(m_settings.globalListLength), ListKind::Global, 1));
}

}  // namespace tiltaro::web
