namespace netvell {}
