// The demonstration's guarded foundation on a listen server with one and with two clients: every
// world (the host's and each client's) shows the same stocked cupboard and locked code lock, the
// stock is what the players paid, the figures are the cupboard's own, and no code, hash or salt
// appears in what is printed.
#include "CoreMinimal.h"
#include "EngineUtils.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"
#include "TavrinDemoGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// The lines under the heading that starts with Heading, trimmed, up to the next heading.
	std::vector<std::string> Block(const std::string& Text, const std::string& Heading)
	{
		std::vector<std::string> Lines;
		std::istringstream Stream(Text);
		std::string Line;
		bool bInside = false;
		while (std::getline(Stream, Line))
		{
			if (Line.rfind("== ", 0) == 0)
			{
				if (bInside)
				{
					break;
				}
				bInside = Line.rfind("== " + Heading, 0) == 0;
				continue;
			}
			const size_t First = Line.find_first_not_of(' ');
			if (bInside && First != std::string::npos)
			{
				Lines.push_back(Line.substr(First));
			}
		}
		return Lines;
	}

	// The first line matching Pattern, with its groups; empty when none does.
	std::smatch Find(const std::vector<std::string>& Lines, const std::string& Pattern)
	{
		const std::regex Expression(Pattern);
		for (const std::string& Line : Lines)
		{
			std::smatch Match;
			if (std::regex_match(Line, Match, Expression))
			{
				return Match;
			}
		}
		return std::smatch();
	}

	// {world: what follows "<world> <What>: "} for every world that has such a line.
	std::map<std::string, std::string> WorldLines(const std::vector<std::string>& Lines, const std::string& What)
	{
		std::map<std::string, std::string> Found;
		const std::regex Expression("^((?:Server|Client)World\\d*)\\s+" + What + ": (.*)$");
		for (const std::string& Line : Lines)
		{
			std::smatch Match;
			if (std::regex_match(Line, Match, Expression))
			{
				Found[Match[1]] = Match[2];
			}
		}
		return Found;
	}

	std::vector<std::string> WorldNames(const FNetworkHost& Host)
	{
		std::vector<std::string> Names = { *Host.GetServerWorld()->GetName() };
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			Names.push_back(*Host.GetClientWorld(Client)->GetName());
		}
		return Names;
	}

	class TavrinDemoGuardStage : public ::testing::TestWithParam<int32>
	{
	protected:
		// The demonstration's own players, whose builders send their cupboard and keypad requests.
		FNetworkHost Host{ NM_ListenServer, TEXT("?game=/Script/DemoRunner.TavrinDemoGameMode") };
		std::string Text;
		std::string Owner;
		std::string Friend;
		std::string Guesser;

		void SetUp() override
		{
			for (int32 Client = 0; Client < GetParam(); ++Client)
			{
				Host.AddClient();
			}
			Host.Step();
			Text = *TavrinDemoGuard::Describe(Host);
			Owner = *PlayerIdOf(Host.GetHostController());
			Friend = *PlayerIdOf(Host.GetServerControllerOf(0));
			Guesser = *PlayerIdOf(Host.GetServerControllerOf(GetParam() - 1));
		}

		static FString PlayerIdOf(const APlayerController* Controller)
		{
			return UTavrinBuilderComponent::GetBuilderIdForActor(Controller->GetPawn()).PlayerId;
		}

		// What the server's resource component of the player's pawn holds, as the stage prints it.
		std::string HeldBy(const APlayerController* Controller) const
		{
			const UTavrinResourceComponent* Resources = Controller->GetPawn()->FindComponentByClass<UTavrinResourceComponent>();
			if (!Resources)
			{
				return "no resource component";
			}
			return std::string(*PlayerIdOf(Controller)) + " has " + std::to_string(Resources->GetResource(TEXT("Wood"))) + " Wood, "
				+ std::to_string(Resources->GetResource(TEXT("Stone"))) + " Stone";
		}
	};
}

TEST_P(TavrinDemoGuardStage, EveryWorldHoldsTheCupboardStockedWithWhatThePlayersPaid)
{
	const std::vector<std::string> Lines = Block(Text, "Tool cupboard on a new foundation");
	ASSERT_FALSE(Lines.empty()) << Text;

	const std::smatch Start = Find(Lines, "^on the server each player's pawn was given a TavrinResourceComponent: " + Owner + " has (\\d+) Wood, (\\d+) Stone; .*$");
	const std::smatch Built = Find(Lines, "^ATavrinBuilding spawned at .* for " + Owner + "; AddPiece gave Foundation (\\d+); ToolCupboard (\\d+), its actor a TavrinWard$");
	const std::smatch Rates = Find(Lines, "^server SetUpkeep: ([\\d.]+) Wood and ([\\d.]+) Stone a day for the (\\d+) pieces it covers; protected 0 min \\(out of upkeep\\)$");
	const std::smatch Filled = Find(Lines, "^" + Owner + " Fill \\(\\d+ days of upkeep\\) through TavrinCostAdapter_Auto: Ok; (.*); protected .*$");
	const std::smatch Deposited = Find(Lines, "^" + Friend + " Deposit (\\d+) Wood: Ok, Deposit (\\d+) Stone: Ok; (.*); protected .*$");
	ASSERT_FALSE(Start.empty() || Built.empty() || Rates.empty() || Filled.empty() || Deposited.empty()) << Text;
	EXPECT_NE(Find(Lines, "^" + Owner + " Authorize \\(its builder's cupboard request\\): Ok$").size(), 0u) << Text;
	EXPECT_NE(Find(Lines, "^" + Friend + " uses it through its TavrinUsableComponent \\(\"Open Cupboard\"\\): authorized$").size(), 0u) << Text;

	// The players' counts as printed are what their components hold on the server.
	EXPECT_EQ(std::string(Filled[1]), HeldBy(Host.GetHostController()));
	EXPECT_EQ(std::string(Deposited[3]), HeldBy(Host.GetServerControllerOf(0)));

	// Nothing was lost or made on the way: the stock is what left the two players' inventories.
	const int32 StartWood = std::stoi(Start[1]);
	const int32 StartStone = std::stoi(Start[2]);
	const UTavrinResourceComponent* OwnerHeld = Host.GetHostController()->GetPawn()->FindComponentByClass<UTavrinResourceComponent>();
	const UTavrinResourceComponent* FriendHeld = Host.GetServerControllerOf(0)->GetPawn()->FindComponentByClass<UTavrinResourceComponent>();
	ASSERT_NE(OwnerHeld, nullptr);
	ASSERT_NE(FriendHeld, nullptr);
	const int32 StoredWood = 2 * StartWood - OwnerHeld->GetResource(TEXT("Wood")) - FriendHeld->GetResource(TEXT("Wood"));
	const int32 StoredStone = 2 * StartStone - OwnerHeld->GetResource(TEXT("Stone")) - FriendHeld->GetResource(TEXT("Stone"));
	EXPECT_LT(OwnerHeld->GetResource(TEXT("Wood")), StartWood) << "the fill took nothing from the owner";
	EXPECT_EQ(FriendHeld->GetResource(TEXT("Stone")), StartStone - std::stoi(Deposited[2]));

	// Whole rates in name order, and the time the scarcer item lasts.
	const float WoodRate = std::stof(Rates[1]);
	const float StoneRate = std::stof(Rates[2]);
	const float Protected = std::min(float(StoredWood) / WoodRate * 86400.0f, float(StoredStone) / StoneRate * 86400.0f);
	const std::string Expected = "authorized " + Owner + "," + Friend + "; stored " + std::to_string(StoredWood) + " Wood, " + std::to_string(StoredStone)
		+ " Stone; upkeep per day " + std::to_string(int32(std::ceil(StoneRate))) + " Stone, " + std::to_string(int32(std::ceil(WoodRate))) + " Wood; protected "
		+ std::string(*ATavrinWard::FormatDuration(Protected).ToString()) + "; covers " + std::string(Rates[3]) + " pieces";
	EXPECT_EQ(std::string(Rates[3]), "2") << "the cupboard covers its foundation and itself";

	const std::map<std::string, std::string> Cupboards = WorldLines(Lines, "cupboard");
	ASSERT_EQ(Cupboards.size(), WorldNames(Host).size()) << Text;
	for (const std::string& World : WorldNames(Host))
	{
		ASSERT_EQ(Cupboards.count(World), 1u) << World << " shows no cupboard\n" << Text;
		EXPECT_EQ(Cupboards.at(World), Expected) << World;
	}
}

TEST_P(TavrinDemoGuardStage, EveryWorldHoldsTheLockedCodeLockAndNoCodeHashOrSaltIsPrinted)
{
	const std::vector<std::string> Lines = Block(Text, "Code lock beside the cupboard");
	ASSERT_FALSE(Lines.empty()) << Text;
	const UTavrinSettings* Settings = UTavrinSettings::Get();

	// Each run of wrong codes ends in a lock-out longer than the one before.
	const std::regex WrongRun("^" + Guesser + " EnterCode with wrong codes: ((?:WrongCode, )*WrongCode) \\(locked out for (\\d+) s\\)$");
	std::vector<int32> Lockouts;
	for (const std::string& Line : Lines)
	{
		std::smatch Match;
		if (std::regex_match(Line, Match, WrongRun))
		{
			EXPECT_EQ(int32(std::count(Line.begin(), Line.end(), ',')) + 1, Settings->LockMaxAttempts) << Line;
			Lockouts.push_back(std::stoi(Match[2]));
		}
	}
	const int32 First = int32(Settings->LockLockoutSeconds);
	const int32 Second = int32(std::min(Settings->LockLockoutSeconds * Settings->LockLockoutGrowth, Settings->LockLockoutMaxSeconds));
	EXPECT_EQ(Lockouts, std::vector<int32>({ First, Second })) << Text;
	EXPECT_NE(Find(Lines, "^" + Guesser + " EnterCode once more: LockedOut \\(" + std::to_string(First) + " s left\\)$").size(), 0u) << Text;
	for (const char* Step : { " SetCode: Ok", " SetGuestCode: Ok", " Lock: Ok" })
	{
		EXPECT_NE(Find(Lines, "^" + Owner + Step + "$").size(), 0u) << Step << "\n" << Text;
	}
	EXPECT_NE(Find(Lines, "^" + Friend + " EnterCode with the guest code: Ok$").size(), 0u) << Text;

	// Every copy holds the state and was told of it.
	const std::regex Expected("^has code yes, locked yes, guest code yes; installer " + Owner + "; authorized " + Owner + "; guests " + Friend
		+ "; OnLockStateChanged raised (\\d+) times?$");
	const std::map<std::string, std::string> Locks = WorldLines(Lines, "code lock");
	ASSERT_EQ(Locks.size(), WorldNames(Host).size()) << Text;
	for (const std::string& World : WorldNames(Host))
	{
		ASSERT_EQ(Locks.count(World), 1u) << World << " shows no code lock\n" << Text;
		std::smatch Match;
		ASSERT_TRUE(std::regex_match(Locks.at(World), Match, Expected)) << World << ": " << Locks.at(World);
		EXPECT_GE(std::stoi(Match[1]), 1) << World;
	}

	// The hashes and salts the server saves appear nowhere, and no code-length run of digits
	// stands alone in what the lock stage prints.
	TActorIterator<ATavrinCodeLock> It(Host.GetServerWorld());
	ASSERT_TRUE(It);
	TMap<FName, FString> Saved;
	It->Lock->WriteState(Saved);
	int32 Secrets = 0;
	for (const TPair<FName, FString>& Entry : Saved)
	{
		if (Entry.Value.Len() >= 32)
		{
			++Secrets;
			EXPECT_EQ(Text.find(*Entry.Value), std::string::npos) << *Entry.Key.ToString() << " is printed";
		}
	}
	EXPECT_EQ(Secrets, 4) << "two hashes and two salts";
	const std::regex Digits("(^|[^0-9A-Za-z])[0-9]{" + std::to_string(It->Lock->GetCodeLength()) + "}([^0-9A-Za-z]|$)");
	for (const std::string& Line : Lines)
	{
		EXPECT_FALSE(std::regex_search(Line, Digits)) << Line;
	}
}

INSTANTIATE_TEST_SUITE_P(Clients, TavrinDemoGuardStage, ::testing::Values(1, 2));
