// Each player's traffic over the session, read from the network layer's byte ledgers.
#include "TavrinDemoSession.h"

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"

TArray<TavrinDemoSession::FPlayerTraffic> TavrinDemoSession::MeasureTraffic(FTavrinDemoSession& Session)
{
	TArray<FPlayerTraffic> Traffic;
	Traffic.SetNum(Session.GetNumPlayers());
	// The host plays on the server, so its machine's traffic is the server's with every client.
	if (const UNetDriver* Server = Session.GetWorld(0)->GetNetDriver())
	{
		for (const UNetConnection* Connection : Server->GetClientConnections())
		{
			Traffic[0].Sent.Add(FNetTestAccess::GetSentBytes(Connection));
			Traffic[0].Received.Add(FNetTestAccess::GetReceivedBytes(Connection));
		}
	}
	for (int32 Player = 1; Player < Session.GetNumPlayers(); ++Player)
	{
		const UNetDriver* Client = Session.GetWorld(Player)->GetNetDriver();
		if (const UNetConnection* Connection = Client ? Client->GetServerConnection() : nullptr)
		{
			Traffic[Player].Sent = FNetTestAccess::GetSentBytes(Connection);
			Traffic[Player].Received = FNetTestAccess::GetReceivedBytes(Connection);
		}
	}
	return Traffic;
}
