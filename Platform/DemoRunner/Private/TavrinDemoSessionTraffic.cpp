// Each player's traffic over the session, read from the network layer's byte ledgers.
#include "TavrinDemoSession.h"

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Net/NetTestAccess.h"

TArray<TavrinDemoSession::FPlayerTraffic> TavrinDemoSession::MeasureTraffic(FTavrinDemoSession& Session)
{
	TArray<FPlayerTraffic> Traffic;
	Traffic.SetNum(Session.GetNumPlayers());
	for (int32 Player = 0; Player < Session.GetNumPlayers(); ++Player)
	{
		const int32 Machine = Session.MachineOf(Player);
		const UNetDriver* Driver = Session.GetWorld(Machine)->GetNetDriver();
		if (!Driver)
		{
			continue;
		}
		// A listen host plays on the server, so its machine's traffic is the server's with every client.
		TArray<UNetConnection*> Connections = Machine == 0 ? Driver->GetClientConnections() : TArray<UNetConnection*>();
		if (Machine != 0 && Driver->GetServerConnection())
		{
			Connections.Add(Driver->GetServerConnection());
		}
		for (const UNetConnection* Connection : Connections)
		{
			Traffic[Player].Sent.Add(FNetTestAccess::GetSentBytes(Connection));
			Traffic[Player].Received.Add(FNetTestAccess::GetReceivedBytes(Connection));
		}
	}
	return Traffic;
}
